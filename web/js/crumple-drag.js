// The decisions of one drag that crumples a lifted sheet, as the Android touch helper's
// CrumpleDrag makes them, line for line, so that both decide alike on the same touches
// (web/test checks it against the Java class). Its arithmetic is the Java class's float
// arithmetic: every float result is rounded with Math.fround.
//
// The sheet has been lifted at LIFT_FRACTION when the drag is made. Every move asks the
// sheet to follow at once: its crumple fraction is the finger's distance from where the
// sheet was lifted over the full crumple distance, from the lift fraction to the maximum
// drag fraction, so dragging alone never deletes; its place is the finger's offset.
// Letting go at the least fling velocity or faster throws the ball along the velocity;
// slower, or on a cancel, the sheet is crumpled back to 0 (flat, the row restored). The
// ending is asked of the sheet once, at once; after it the drag asks nothing more.

const f = Math.fround;

/** The fraction a lifted sheet is held at: enough to show as paper, not yet crumpled. */
export const LIFT_FRACTION = f(0.02);
/** Kept for callers: the sheet now follows every change of the finger's fraction, however small. */
export const STEP = f(0.02);
const FLOAT_MAX = 3.4028234663852886e38;

export class CrumpleDrag {
  /**
   * @param sheet what the drag crumples: {crumpleTo(fraction, velocityX, velocityY)}, the
   *     ending (1 throws the ball along the velocity, pixels per second with y downward; 0
   *     smooths the sheet flat again over its row), and optionally {follow(fraction,
   *     offsetX, offsetY)}, which holds the sheet at the fraction, moved by the finger's
   *     offset from where it was lifted (pixels, y downward); a sheet without it cannot follow
   * @param fullCrumpleDistance the drag, in pixels, of a full crumple; above 0
   * @param maximumDragFraction the most a drag crumples; above the lift fraction and below 1
   * @param minimumFlingVelocity the least let-go velocity, in pixels per second, that throws;
   *     0 or more
   */
  constructor(sheet, fullCrumpleDistance, maximumDragFraction, minimumFlingVelocity) {
    if (sheet == null) throw new RangeError('sheet must not be null');
    this.sheet = sheet; // null once the ending has been asked of it
    this.fraction = LIFT_FRACTION; // what the sheet was last asked to follow
    this.offsetX = 0;
    this.offsetY = 0;
    this.setFullCrumpleDistance(fullCrumpleDistance);
    this.setMaximumDragFraction(maximumDragFraction);
    this.setMinimumFlingVelocity(minimumFlingVelocity);
  }

  /** The full crumple distance from now on (see the constructor). */
  setFullCrumpleDistance(pixels) {
    this.fullCrumpleDistance = checkedDistance(f(pixels));
  }

  /** The maximum drag fraction from now on (see the constructor). */
  setMaximumDragFraction(fraction) {
    this.maximumDragFraction = checkedMaximum(f(fraction));
  }

  /** The least fling velocity from now on (see the constructor). */
  setMinimumFlingVelocity(pixelsPerSecond) {
    this.minimumFlingVelocity = checkedVelocity(f(pixelsPerSecond));
  }

  /**
   * The sheet rests at a fraction asked of it. Nothing waits for it any more (the sheet
   * follows every move at once); kept so that callers that report rests go on working.
   */
  onRest() {}

  /** The finger is this far, in pixels, from where the sheet was lifted: the sheet follows. */
  dragTo(offsetX, offsetY) {
    offsetX = f(offsetX);
    offsetY = f(offsetY);
    if (this.sheet == null || !(Math.abs(offsetX) < FLOAT_MAX && Math.abs(offsetY) < FLOAT_MAX)) return;
    const distance = f(f(Math.hypot(offsetX, offsetY)) / this.fullCrumpleDistance);
    const to = Math.max(LIFT_FRACTION, Math.min(this.maximumDragFraction, distance));
    if (to === this.fraction && offsetX === this.offsetX && offsetY === this.offsetY) return;
    this.fraction = to;
    this.offsetX = offsetX;
    this.offsetY = offsetY;
    this.sheet.follow?.(to, offsetX, offsetY);
  }

  /**
   * The finger has left the screen at this velocity, in pixels per second with y downward.
   * Returns whether that is a fling, which throws the sheet. A velocity that is not a finite
   * number (a tracker fed bad times) is no fling: the sheet is smoothed back out.
   */
  letGo(velocityX, velocityY) {
    velocityX = f(velocityX);
    velocityY = f(velocityY);
    if (!Number.isFinite(velocityX) || !Number.isFinite(velocityY)) {
      this.end(0, 0, 0);
      return false;
    }
    const fling = Math.hypot(velocityX, velocityY) >= this.minimumFlingVelocity;
    if (fling) {
      this.end(1, velocityX, velocityY);
    } else {
      this.end(0, 0, 0);
    }
    return fling;
  }

  /** Smooths the sheet out, as a let-go without a fling does. */
  cancel() {
    this.end(0, 0, 0);
  }

  /** Whether the ending has been asked of the sheet: the drag asks nothing more. */
  isEnded() {
    return this.sheet == null;
  }

  end(to, velocityX, velocityY) {
    if (this.sheet == null) return;
    const ended = this.sheet;
    this.sheet = null;
    ended.crumpleTo(to, velocityX, velocityY);
  }
}

function checkedDistance(pixels) {
  if (!(pixels > 0 && pixels < FLOAT_MAX)) throw new RangeError('distance must be above 0');
  return pixels;
}

function checkedVelocity(pixelsPerSecond) {
  if (!(pixelsPerSecond >= 0 && pixelsPerSecond < FLOAT_MAX)) throw new RangeError('velocity must be 0 or more');
  return pixelsPerSecond;
}

function checkedMaximum(fraction) {
  if (!(fraction > LIFT_FRACTION && fraction < 1)) {
    throw new RangeError('fraction must be above 0.02 and below 1');
  }
  return fraction;
}
