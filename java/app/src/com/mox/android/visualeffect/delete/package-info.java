/**
 * The paper delete effect for an app: {@link com.mox.android.visualeffect.delete.PaperDeleteRenderer}
 * runs it in a {@code GLSurfaceView}; {@link com.mox.android.visualeffect.delete.PaperDelete} deletes a
 * row in one call; {@link com.mox.android.visualeffect.delete.PaperDeleteTouchHelper} lets the user
 * crumple a row by hand.
 *
 * <h2>The route of an event</h2>
 *
 * An event of the library (event 3, say, a crumple that stops part-way) goes from the native
 * frame step to the app's callback in these steps, each in one place:
 *
 * <ol>
 *   <li>GL thread, inside {@code VEJNILib.deleteStep()}: the library calls the static
 *       {@code DeleteView.callbackFromNative(code)} (the one Java method it looks up).
 *   <li>{@code DeleteView} hands the code to its listener: during a renderer's frame step that is
 *       {@code SharedEffect}'s router, set for that step only.
 *   <li>The router hands it to the {@code InstanceSheet} of the renderer whose step it is, which
 *       keeps it in the step's list: nothing is decided inside the native call.
 *   <li>After the step, {@code PaperDeleteRenderer.onDrawFrame} takes the lock and hands each
 *       code to the {@code Delete} set up in the instance ({@code InstanceSheet.setUp()}), unless
 *       it has ended: {@code Delete.applyEventLocked} moves the delete on (where it rests, held
 *       again, or ended) and posts the event.
 *   <li>{@code Delete.post} queues it in the renderer's {@code EventOutbox}, with the delete.
 *   <li>With the locks let go, {@code EventOutbox.deliver} gives it to the listener executor of
 *       the renderer (the UI thread), in the order the events were posted.
 *   <li>On the executor, the delivery drops it if the renderer was released since (unless that
 *       release ended this delete), asks the delete for its listener (its own, else the
 *       renderer's, read now) and calls the listener's method for the code; then it sets the
 *       render mode again, in case the listener set one of its own.
 *   <li>A delete of {@code PaperDelete} has its {@code PaperDelete.Lift} as its own listener:
 *       it moves to the UI thread, hides or shows the row, runs the app's completion, and tells
 *       the gesture ({@code RowGesture}) of event 3.
 * </ol>
 *
 * Events that the library does not send enter at step 4 or 5: the ending of a delete that a
 * start, a dismiss, a release or another renderer's take-over ends early
 * ({@code Delete.endLocked}); event 1 of a lifted sheet, counted by its frames; the end of a held
 * sheet's restore, which the frames play themselves ({@code InstanceSheet.prepare}).
 *
 * <h2>The route of a finger's move</h2>
 *
 * A lifted row's sheet follows the finger the other way, from the UI thread to the frame, and
 * nothing comes back but the events above:
 *
 * <ol>
 *   <li>UI thread: the list's touches reach {@code PaperDeleteTouchHelper} (its touch listener,
 *       or {@code PaperDeleteListLayout} before the rows take them), or on a RecyclerView the
 *       {@code PaperDeleteRecyclerHelper} (an item touch listener), which hands each to its
 *       {@code RowGesture}; that follows the one pointer that lifted the row.
 *   <li>{@code RowGesture} gives the pointer's offset from where the row was lifted to
 *       {@code CrumpleDrag.dragTo}, which makes it a crumple fraction and, when the fraction or
 *       the offset changed, asks its {@code CrumpleDrag.Sheet} to follow.
 *   <li>That sheet is the row's {@code PaperDelete.Lift}: {@code Lift.follow} keeps the latest
 *       while the row's picture is still being captured (the start passes it on,
 *       {@code Lift.followPending}), and otherwise calls {@code Delete.follow}.
 *   <li>{@code Delete.follow}, under the lock, replaces the delete's {@code Hold} (a crumple
 *       part-way gives way to the finger). It makes no call into the view: the view renders
 *       continuously while a sheet is held.
 *   <li>At its next frame the GL thread copies the hold into its {@code FrameRequest}, and
 *       {@code InstanceSheet.prepare} sets the sheet up again at that fraction and place, with
 *       a crumple that does not move, so that the library draws its shadow.
 * </ol>
 *
 * The let-go takes the same way as an ending: {@code CrumpleDrag.letGo},
 * {@code Sheet.crumpleTo}, {@code Lift.crumpleTo}, {@code Delete.continueCrumple}, which asks for
 * a start that the next frame makes from where the sheet is held (a restore it plays itself).
 *
 * <h2>Threads and locks</h2>
 *
 * {@code SharedEffect.LOCK} guards the renderers' requests and state and is held only while they
 * are copied: never over a native call. {@code SharedEffect.NATIVE} is held by a GL thread over
 * its native calls ({@code InstanceSheet} is the GL thread's, under it); it is taken before
 * {@code LOCK}, and the UI thread never waits for it.
 */
package com.mox.android.visualeffect.delete;
