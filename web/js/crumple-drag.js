// The decisions of one drag that crumples a lifted sheet, as the Android touch helper's
// CrumpleDrag makes them, line for line, so that both decide alike on the same touches
// (web/test checks it against the Java class). Its arithmetic is the Java class's float
// arithmetic: every float result is rounded with Math.fround.
//
// The crumple follows the finger one segment at a time: while the sheet rests, a segment
// runs from its fraction to the finger's, once the finger's fraction has moved by STEP or
// more. Letting go at the least fling velocity or faster throws the ball along the
// velocity; slower, or on a cancel, the sheet is crumpled back to 0. The ending waits for
// the sheet to rest and is asked of it once.

const f = Math.fround;

/** The fraction a lifted sheet rests at: enough to show as paper, not yet crumpled. */
export const LIFT_FRACTION = f(0.02);
/** The least change of the finger's fraction that starts a segment. */
export const STEP = f(0.02);
const FLOAT_MAX = 3.4028234663852886e38;

const Ending = Object.freeze({ NONE: 0, THROW: 1, RESTORE: 2 });

export class CrumpleDrag {
  /**
   * @param sheet {crumpleTo(fraction, velocityX, velocityY)}: a sheet just lifted toward
   *     LIFT_FRACTION, not yet resting
   * @param fullCrumpleDistance the drag, in pixels, of a full crumple; above 0
   * @param maximumDragFraction the most a drag crumples; above the lift fraction and below 1
   * @param minimumFlingVelocity the least let-go velocity, in pixels per second, that throws
   */
  constructor(sheet, fullCrumpleDistance, maximumDragFraction, minimumFlingVelocity) {
    if (sheet == null) throw new RangeError('sheet must not be null');
    this.sheet = sheet; // null once the ending has been asked of it
    this.resting = false;
    this.target = LIFT_FRACTION; // the fraction last asked of the sheet
    this.fingerFraction = LIFT_FRACTION;
    this.ending = Ending.NONE;
    this.throwVelocityX = 0;
    this.throwVelocityY = 0;
    this.setFullCrumpleDistance(fullCrumpleDistance);
    this.setMaximumDragFraction(maximumDragFraction);
    this.setMinimumFlingVelocity(minimumFlingVelocity);
  }

  setFullCrumpleDistance(pixels) {
    this.fullCrumpleDistance = checkedDistance(f(pixels));
  }

  setMaximumDragFraction(fraction) {
    this.maximumDragFraction = checkedMaximum(f(fraction));
  }

  setMinimumFlingVelocity(pixelsPerSecond) {
    this.minimumFlingVelocity = checkedVelocity(f(pixelsPerSecond));
  }

  /** The sheet rests at the fraction last asked of it: the next segment, or the ending, starts. */
  onRest() {
    this.resting = true;
    this.follow();
  }

  /** The finger is this far, in pixels, from where the sheet was lifted. */
  dragTo(offsetX, offsetY) {
    if (this.sheet == null) return;
    const fraction = f(f(Math.hypot(f(offsetX), f(offsetY))) / this.fullCrumpleDistance);
    this.fingerFraction = Math.max(LIFT_FRACTION, Math.min(this.maximumDragFraction, fraction));
    this.follow();
  }

  /** The finger has left the screen at this velocity (pixels per second, y downward); whether it throws. */
  letGo(velocityX, velocityY) {
    const fling = Math.hypot(f(velocityX), f(velocityY)) >= this.minimumFlingVelocity;
    if (fling) {
      this.end(Ending.THROW, f(velocityX), f(velocityY));
    } else {
      this.end(Ending.RESTORE, 0, 0);
    }
    return fling;
  }

  /** Smooths the sheet out, as a let-go without a fling does. */
  cancel() {
    this.end(Ending.RESTORE, 0, 0);
  }

  /** Whether the ending has been asked of the sheet: the drag asks nothing more. */
  isEnded() {
    return this.sheet == null;
  }

  end(how, velocityX, velocityY) {
    if (this.sheet == null) return;
    this.ending = how;
    this.throwVelocityX = velocityX;
    this.throwVelocityY = velocityY;
    this.follow();
  }

  /** Starts the next segment while the sheet rests: the let-go's ending, or on to the finger. */
  follow() {
    if (this.sheet == null || !this.resting) return;
    if (this.ending !== Ending.NONE) {
      const ended = this.sheet;
      this.sheet = null;
      this.resting = false;
      if (this.ending === Ending.THROW) {
        ended.crumpleTo(1, this.throwVelocityX, this.throwVelocityY);
      } else {
        ended.crumpleTo(0, 0, 0);
      }
      return;
    }
    if (Math.abs(f(this.fingerFraction - this.target)) >= STEP) {
      this.resting = false;
      this.target = this.fingerFraction;
      this.sheet.crumpleTo(this.fingerFraction, 0, 0);
    }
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
    throw new RangeError('fraction must be above ' + LIFT_FRACTION + ' and below 1');
  }
  return fraction;
}
