package com.mox.android.visualeffect.delete;

/**
 * Hears the progress of the deletes that a {@link PaperDeleteRenderer} runs, on the
 * executor given to the renderer (the UI thread). Each method is one event code of
 * {@link DeleteView}.
 */
public interface PaperDeleteListener {
  /**
   * Event 1: the sheet has been drawn for five frames since it was set up, so it covers
   * the item: hide the item's own view now. Reported once per set-up.
   */
  default void onSheetShown() {}

  /** Event 2: a normal delete ended, or a ball thrown from the flat sheet left the view: remove the item. */
  default void onDeleted() {}

  /** Event 3: a crumple stopped part-way; the sheet stays as it is and may be crumpled on. */
  default void onCrumpleStopped() {}

  /**
   * Event 4: a crumple ran back to the flat sheet (show the item again, the delete was
   * called off), or a ball thrown from a part-crumpled sheet left the view (remove the item).
   */
  default void onRestoredOrThrown() {}
}
