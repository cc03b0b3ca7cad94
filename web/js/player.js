// The deletes of the page, run as the Android app's renderer (PaperDeleteRenderer) runs
// them: requests are made between frames and reach the core at the start of the next
// drawn frame; the core's events end, stop or restore the delete; the page draws while an
// animation runs or a lifted sheet is held, and once after each ending, then nothing until
// the next request.
//
// A lifted sheet is held: each frame whose hold has changed sets the item up again, moved
// by the finger's offset and at its fraction, and starts from there a crumple so slow that
// it does not move, which keeps the shadow drawn. A throw starts from where it is held; a
// restore is played frame by frame here, back over the row while the sheet smooths out and
// its shadow fades, on the renderer's clock (the time of the frame).
//
// The scenarios are the preview tool's, with its default options, on the same virtual
// clock: frame n at floor((n - 1) x 1000 / fps) milliseconds, so that they give the same
// events on the same frames.
import { CrumpleDrag, LIFT_FRACTION } from './crumple-drag.js';

export const EVENT_FIFTH_FRAME = 1;
export const EVENT_DELETED = 2;
export const EVENT_CRUMPLE_STOPPED = 3;
export const EVENT_RESTORED_OR_THROWN = 4;

const GESTURE_MODE = 0;
/**
 * The crumple time of a held sheet's start: the longest the core takes, so its fraction
 * stays where it was set (it moves by less than a float's step in a frame) while the
 * running crumple keeps the shadow drawn.
 */
const HOLD_SECONDS = 4294967;
/** The least flick that is not a drop, view sizes per second: held sheets keep the flick's crumple shape. */
const HOLD_FLICK = Math.fround(0.05);
/** The steps of a shadow's fade on a restore. */
const FADE_LEVELS = 16;

/** The preview's defaults. */
export const DEFAULTS = Object.freeze({
  width: 360,
  height: 640,
  rect: [0.04, 0.35, 0.92, 0.11],
  fps: 30,
  duration: 0.8,
  dropTime: 0.8,
  flickX: 1.0,
  flickY: 0.6,
});

/** How a gesture crumples and throws: crumple seconds, ball scale, drop seconds, depth. */
export function gesture(crumpleSeconds, ballScale, dropSeconds, depth) {
  const f = Math.fround;
  return { crumpleSeconds: f(crumpleSeconds), ballScale: f(ballScale), dropSeconds: f(dropSeconds), depth: f(depth) };
}

function start(seconds, ballScale, dropSeconds, velocityX, velocityY, depth, from, to) {
  return { seconds, ballScale, dropSeconds, velocityX, velocityY, depth, from, to };
}

/** One delete: its item, its animation and its events (the renderer's Delete). */
class Delete {
  constructor(renderer, item, mode, isGesture) {
    this.renderer = renderer;
    this.item = item;
    this.mode = mode;
    this.gesture = isGesture;
    this.running = null; // the animation in progress, or null at rest
    this.restFraction = 0; // where the sheet rests, or where the running crumple started
    this.startPending = false; // the running animation is still to be started in the core
    this.hold = null; // a lifted sheet: where it is held, or null for the other deletes
    this.liftFrames = 0; // frames stepped since a lifted sheet was set up
    this.shown = false;
    this.ended = false;
  }

  /**
   * Holds the lifted sheet at a crumple fraction (0 up to, not including, 1) and moved by an
   * offset from the item's place, in view pixels with y downward, from the next frame on; the
   * latest call before a frame counts. Ignored unless this delete's lifted sheet is on screen
   * and no ending has been asked of it.
   */
  follow(fraction, offsetX, offsetY) {
    const f = Math.fround;
    fraction = f(fraction);
    offsetX = f(offsetX);
    offsetY = f(offsetY);
    requireHeldFraction(fraction);
    requireFinite(offsetX, offsetY);
    if (this.renderer.current !== this || this.ended || this.hold == null) return;
    if (this.running != null) {
      if (this.running.to <= 0 || this.running.to >= 1) return; // on its way to an ending
      this.running = null; // a crumple part-way gives way to the finger
      this.startPending = false;
    }
    const h = this.hold;
    if (h.fraction === fraction && h.offsetX === offsetX && h.offsetY === offsetY) {
      return; // the finger holds still: so does the sheet
    }
    // Only the request changes: the frames, drawn continuously while the sheet is held, take it.
    this.hold = hold(fraction, offsetX, offsetY, h.ballScale, h.dropSeconds);
    this.restFraction = fraction;
  }

  /** A lifted sheet that no ending has been asked of, nor reached. */
  held() {
    return this.hold != null && !this.ended && (this.running == null || (this.running.to > 0 && this.running.to < 1));
  }

  /** Crumples the resting sheet on to toFraction; ignored unless it rests at another fraction. */
  continueCrumple(toFraction, velocityX, velocityY, g) {
    const r = this.renderer;
    if (r.current !== this || this.ended || !this.gesture || this.running != null ||
        Math.fround(toFraction) === this.restFraction) {
      return;
    }
    this.running = start(g.crumpleSeconds, g.ballScale, g.dropSeconds, velocityX, velocityY, g.depth,
        this.restFraction, Math.fround(toFraction));
    this.startPending = true;
    r.applyRenderMode(false);
  }

  dismiss() {
    if (this.renderer.current === this) {
      this.endEarly();
      this.renderer.current = null;
      this.renderer.applyRenderMode(true);
    }
  }

  endEarly() {
    if (!this.ended) {
      const toBall = this.running != null && (!this.gesture || this.running.to >= 1);
      const code = toBall && (!this.gesture || this.running.from === 0) ? EVENT_DELETED : EVENT_RESTORED_OR_THROWN;
      this.finish(code, false);
    }
  }

  finish(code, keepSheet) {
    this.ended = true;
    this.running = null;
    this.renderer.post(this, code);
    if (!keepSheet && this.renderer.current === this) this.renderer.current = null;
    this.renderer.applyRenderMode(true);
  }
}

/**
 * The app renderer's part that decides what reaches the core and when. `core` is the
 * page's module (web/src/Core.cpp); listener(delete, code) hears each event after the step.
 */
export class Renderer {
  constructor(core, listener) {
    this.core = core;
    this.listener = listener;
    this.current = null;
    this.setUp = null;
    this.initialized = false;
    this.viewWidth = 0;
    this.viewHeight = 0;
    this.sentWidth = 0;
    this.sentHeight = 0;
    this.front = null; // {width, height, pixels}: premultiplied RGBA, top row first
    this.shadow = null;
    this.handedFront = null;
    this.handedShadow = null;
    this.handedShadowLevel = FADE_LEVELS; // how much of the shadow shows, in fade levels
    this.instanceHold = null; // the hold the core shows, or null
    this.restoring = null; // the restore the frames play, or null
    this.stepEvents = []; // events of the step in progress
    this.continuous = false;
    this.requested = false;
    this.outbox = [];
    // The platform's clock of the frames (SystemClock.uptimeMillis on a device): the page
    // gives the time it has set for the frame.
    this.uptimeMillis = () => Math.floor(performance.now());
  }

  setPaper(picture) { this.front = picture; }

  setShadow(picture) {
    this.shadow = picture;
    if (this.current != null) this.requested = true;
  }

  setViewSize(width, height) {
    this.viewWidth = width;
    this.viewHeight = height;
    this.requested = true;
  }

  /** A new context: what was set up in the old one went with it. */
  contextCreated() {
    this.initialized = false;
    this.setUp = null;
    this.requested = true;
  }

  startNormalDelete(item, mode, seconds) {
    return this.begin(new Delete(this, item, mode, false), start(seconds, 0, 0, 0, 0, 0, 0, 0));
  }

  startThrow(item, velocityX, velocityY, g) {
    return this.begin(new Delete(this, item, GESTURE_MODE, true),
        start(g.crumpleSeconds, g.ballScale, g.dropSeconds, velocityX, velocityY, g.depth, 0, 1));
  }

  startCrumple(item, toFraction, g) {
    return this.begin(new Delete(this, item, GESTURE_MODE, true),
        start(g.crumpleSeconds, g.ballScale, g.dropSeconds, 0, 0, g.depth, 0, Math.fround(toFraction)));
  }

  /**
   * Sets the item up as a sheet lifted off its row for a finger to hold: crumpled to
   * fraction (0 up to, not including, 1) from the first frame, with its shadow, held until
   * follow moves it or continueCrumple ends it (to 1: thrown; to 0: it slides back over the
   * item and smooths out while its shadow fades, event 4 as restored). It sends no event 3;
   * event 1 comes with the fifth frame.
   */
  startLift(item, fraction, g) {
    fraction = Math.fround(fraction);
    requireHeldFraction(fraction);
    const d = new Delete(this, item, GESTURE_MODE, true);
    d.hold = hold(fraction, 0, 0, g.ballScale, g.dropSeconds);
    d.restFraction = fraction;
    return this.begin(d, null);
  }

  continueCrumple(toFraction, velocityX, velocityY, g) {
    if (this.current != null) this.current.continueCrumple(toFraction, velocityX, velocityY, g);
  }

  dismiss() {
    if (this.current != null) this.current.dismiss();
    this.deliver();
  }

  begin(d, s) {
    if (this.current != null) this.current.endEarly();
    d.front = this.front;
    d.running = s;
    this.current = d;
    this.applyRenderMode(false);
    this.deliver();
    return d;
  }

  applyRenderMode(lastFrame) {
    // A held sheet too: it follows the finger at every frame.
    const running = this.current != null && (this.current.running != null || this.current.held());
    this.continuous = running;
    if (lastFrame && !running) this.requested = true;
  }

  /** Whether the next frame is drawn: while an animation runs, and once when asked. */
  wantsFrame() {
    return this.continuous || this.requested;
  }

  /**
   * One frame, if the view would draw it: returns 'step' when the core drew it, 'clear'
   * when no sheet is set up and the surface was cleared, '' when nothing was drawn.
   * Events reach the listener after the step.
   */
  drawFrame(gl) {
    if (!this.wantsFrame()) return '';
    this.requested = false;
    let drew;
    if (this.current == null || this.viewWidth <= 0) {
      // The core draws nothing, not even a clear, before a sheet is set up.
      gl.clearColor(0, 0, 0, 0);
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      drew = 'clear';
    } else {
      const request = frameRequest(this.current, this.viewWidth, this.viewHeight, this.shadow);
      const restored = this.prepareInstance(request);
      this.stepEvents = [];
      this.core.step();
      this.applyStep(request.delete, restored);
      drew = 'step';
    }
    this.deliver();
    return drew;
  }

  /**
   * Brings the core to the renderer's state: its context, size, pictures and sheet.
   * Returns whether the restore it plays has ended in this frame.
   */
  prepareInstance(r) {
    const core = this.core;
    if (!this.initialized) {
      core.initialize();
      this.initialized = true;
      this.sentWidth = 0;
      this.sentHeight = 0;
      this.handedFront = null;
      this.handedShadow = null;
      this.setUp = null;
    }
    if (this.sentWidth !== r.width || this.sentHeight !== r.height) {
      core.initView(r.width, r.height);
      this.setUp = null; // a new size moves the item: the sheet is set up again at its own fractions
      this.sentWidth = r.width;
      this.sentHeight = r.height;
    }
    const d = r.delete;
    const newSetUp = this.setUp !== d;
    if (r.shadow != null && (r.shadow !== this.handedShadow || (newSetUp && this.handedShadowLevel !== FADE_LEVELS))) {
      core.setShadow(r.shadow);
      this.handedShadow = r.shadow;
      this.handedShadowLevel = FADE_LEVELS;
    }
    if (r.front != null && r.front !== this.handedFront) {
      core.setPaper(r.front);
      this.handedFront = r.front;
    }
    // A new set-up starts what runs; otherwise a start asked for since the last frame.
    const s = newSetUp || r.startPending ? r.running : null;
    if (newSetUp) {
      this.setUp = d;
      this.instanceHold = null;
      this.restoring = null;
    }
    const h = r.hold;
    if (h != null) return this.prepareHeld(r, h, s, newSetUp);
    if (newSetUp) initModel(core, d, r.restFraction, 0, 0, r.width, r.height);
    if (s != null) startAnimation(core, s, r.width, r.height);
    return false;
  }

  /**
   * A lifted sheet. Held: set up at its fraction and place, with a crumple that does not
   * move (so the core draws its shadow), again whenever the finger moves it. A start from
   * it: set up where it is held, then started from there, so its first frame continues the
   * one before. A restore: played here, frame by frame, back over the item while the shadow
   * fades.
   */
  prepareHeld(r, h, s, newSetUp) {
    const core = this.core;
    const d = r.delete;
    if (s != null && s.to === 0) {
      this.restoring = new Restore(s, h, this.uptimeMillis());
      this.instanceHold = null;
    } else if (s != null) {
      initModel(core, d, s.from, h.offsetX, h.offsetY, r.width, r.height);
      startAnimation(core, s, r.width, r.height);
      this.instanceHold = null;
      this.restoring = null;
      return false;
    }
    if (this.restoring != null) {
      const left = this.restoring.left(this.uptimeMillis());
      if (left <= 0) {
        initModel(core, d, 0, 0, 0, r.width, r.height); // flat over the item, without a shadow
        this.restoring = null;
        return true;
      }
      const at = this.restoring.at(left);
      initModel(core, d, at.fraction, at.offsetX, at.offsetY, r.width, r.height);
      holdStart(core, at);
      this.fadeShadow(r.shadow, left);
      return false;
    }
    if (r.running == null && (newSetUp || h !== this.instanceHold)) {
      initModel(core, d, h.fraction, h.offsetX, h.offsetY, r.width, r.height);
      holdStart(core, h);
      this.instanceHold = h;
    }
    return false;
  }

  /** Hands over the shadow with only part of its strength left (0 to 1). */
  fadeShadow(shadow, left) {
    const level = Math.max(0, Math.min(FADE_LEVELS, Math.round(Math.fround(left * FADE_LEVELS))));
    if (shadow == null || level === this.handedShadowLevel) return;
    this.core.setShadow(faded(shadow, level, FADE_LEVELS));
    this.handedShadowLevel = level;
  }

  /** After the frame step: its events, the end of a restore, the fifth frame of a lift. */
  applyStep(d, restored) {
    for (const code of this.stepEvents) this.applyNativeEvent(code);
    this.stepEvents = [];
    if (d.ended || this.setUp !== d) return;
    if (restored) {
      d.restFraction = 0;
      d.finish(EVENT_RESTORED_OR_THROWN, true); // the flat sheet stays until a dismiss
    }
    if (d.hold != null && !d.ended && ++d.liftFrames >= 5 && !d.shown) {
      // Each move sets the sheet up again, which counts the core's frames from 0.
      d.shown = true;
      this.post(d, EVENT_FIFTH_FRAME);
    }
  }

  /** An event of the core's, inside the step: applied after it. */
  onNativeEvent(code) {
    this.stepEvents.push(code);
  }

  applyNativeEvent(code) {
    const d = this.setUp;
    if (d == null || d.ended) return; // event 1 after the end, in the same step
    switch (code) {
      case EVENT_FIFTH_FRAME:
        if (!d.shown) {
          d.shown = true; // not again for the same sheet set up again after a lost context
          this.post(d, code);
        }
        break;
      case EVENT_CRUMPLE_STOPPED:
        if (d.running != null) {
          d.restFraction = d.running.to;
          if (d.hold != null) d.hold = d.hold.at(d.running.to); // held again where it stopped
        }
        d.running = null;
        this.post(d, code);
        this.applyRenderMode(true);
        break;
      case EVENT_RESTORED_OR_THROWN:
        if (d.running != null && d.running.to === 0) {
          // Back to the flat sheet, which stays over the item until it is dismissed.
          d.restFraction = 0;
          d.finish(code, true);
        } else {
          d.finish(code, false);
        }
        break;
      default:
        d.finish(code, false);
        break;
    }
  }

  post(d, code) { this.outbox.push([d, code]); }

  deliver() {
    while (this.outbox.length > 0) {
      const [d, code] = this.outbox.shift();
      if (this.frameEvents) this.frameEvents.push(code);
      if (this.listener) this.listener(d, code);
    }
  }
}

/** What one frame needs of the renderer's requests (the Java renderer copies them under its lock). */
function frameRequest(d, width, height, shadow) {
  const r = {
    delete: d,
    width,
    height,
    shadow,
    front: d.front,
    restFraction: d.restFraction,
    running: d.running,
    startPending: d.startPending,
    hold: d.ended ? null : d.hold, // null unless the sheet is held and its delete goes on
  };
  d.startPending = false; // this frame starts it
  return r;
}

/** The item set up at a crumple fraction, moved by an offset in pixels of the view. */
function initModel(core, d, fraction, offsetX, offsetY, width, height) {
  const f = Math.fround;
  const i = d.item;
  core.initModel(f(f(i[0]) + f(offsetX / width)), f(f(i[1]) + f(offsetY / height)), i[2], i[3], fraction,
      d.gesture, d.mode);
}

function startAnimation(core, s, width, height) {
  // Flicks go to the core in view sizes per second, y upward.
  core.start(s.seconds, s.ballScale, s.dropSeconds, s.velocityX / width, -s.velocityY / height, s.depth, s.from, s.to);
}

/** A crumple from the held fraction that stays there, shaped as a flick's. */
function holdStart(core, h) {
  core.start(HOLD_SECONDS, h.ballScale, h.dropSeconds, HOLD_FLICK, 0, 0, h.fraction, 1);
}

/** Where a lifted sheet is held; frozen, so a frame can take it as it is. */
function hold(fraction, offsetX, offsetY, ballScale, dropSeconds) {
  return Object.freeze({
    fraction, offsetX, offsetY, ballScale, dropSeconds,
    at: (otherFraction) => hold(otherFraction, offsetX, offsetY, ballScale, dropSeconds),
  });
}

/**
 * A held sheet going back over its item: fraction and offset fall together to 0 at the
 * rate of the gesture's crumple, and its shadow fades with them.
 */
class Restore {
  constructor(start, from, startMillis) {
    this.from = from;
    this.startMillis = startMillis;
    this.millis = Math.fround(Math.fround(from.fraction * start.seconds) * 1000);
  }

  /** What is left of the way at this time, 1 at the start to 0 at the end. */
  left(nowMillis) {
    const f = Math.fround;
    if (!(this.millis > 0)) return 0;
    return Math.max(0, f(1 - f(f(nowMillis - this.startMillis) / this.millis)));
  }

  at(left) {
    const f = Math.fround;
    const h = this.from;
    return hold(f(h.fraction * left), f(h.offsetX * left), f(h.offsetY * left), h.ballScale, h.dropSeconds);
  }
}

const fadedPictures = new WeakMap(); // picture -> its faded copies by level, made as a restore needs them

/**
 * The picture with level / levels of its strength: every byte of its premultiplied pixels
 * scaled, so it fades toward transparent.
 */
function faded(picture, level, levels) {
  if (level >= levels) return picture;
  let copies = fadedPictures.get(picture);
  if (copies == null) fadedPictures.set(picture, copies = []);
  if (copies[level] == null) {
    const pixels = new Uint8Array(picture.pixels.length);
    for (let i = 0; i < pixels.length; i++) pixels[i] = Math.floor(picture.pixels[i] * level / levels);
    copies[level] = { width: picture.width, height: picture.height, pixels };
  }
  return copies[level];
}

function requireHeldFraction(fraction) {
  if (!(fraction >= 0 && fraction < 1)) throw new RangeError('a held fraction is 0 to below 1: ' + fraction);
}

function requireFinite(...values) {
  for (const v of values) {
    if (!Number.isFinite(v)) throw new RangeError('arguments must be finite numbers');
  }
}

/**
 * A finger's recorded way over the view (the preview's): points in pixels of a 360-pixel-wide
 * view at milliseconds from the lift; the first is the lift, the last the let-go.
 */
export const RECORDED_WIDTH = 360;
export const FULL_CRUMPLE = 128;
export const MINIMUM_FLING = 50;
export const MAXIMUM_DRAG_FRACTION = 0.9;
export const VELOCITY_WINDOW_MS = 50;

export const FLING_TOUCHES = [
  [0, 180, 259], [40, 180, 259], [80, 182, 260], [120, 184, 262], [160, 187, 265], [200, 190, 268],
  [240, 194, 271], [280, 199, 275], [320, 204, 280], [360, 210, 284], [400, 215, 289], [440, 220, 294],
  [480, 226, 298], [520, 231, 303], [560, 236, 307], [600, 240, 310], [640, 243, 313], [680, 246, 316],
  [720, 248, 318], [760, 250, 319], [800, 250, 319], [850, 251, 320], [900, 251, 320], [950, 252, 320],
  [967, 254, 316], [984, 258, 308], [1001, 264, 296], [1018, 271, 282], [1035, 278, 267], [1052, 286, 252],
];
export const LET_GO_TOUCHES = [
  [0, 180, 259], [40, 180, 259], [80, 179, 260], [120, 177, 262], [160, 175, 264], [200, 172, 266],
  [240, 169, 269], [280, 166, 272], [320, 163, 275], [360, 159, 279], [400, 156, 282], [440, 152, 285],
  [480, 149, 288], [520, 146, 291], [560, 144, 293], [600, 142, 295], [640, 141, 296], [680, 140, 297],
  [750, 140, 297], [800, 140, 297], [850, 140, 297], [900, 140, 297], [950, 140, 297], [1000, 140, 297],
];

/**
 * The mean velocity, pixels per second with y downward, from the first point of the last
 * VELOCITY_WINDOW_MS to the last point; 0 when the window holds the last point alone.
 * Points are [millis, x, y].
 */
export function letGoVelocity(touches) {
  const f = Math.fround;
  const last = touches[touches.length - 1];
  let first = last;
  for (const t of touches) {
    if (t[0] >= last[0] - VELOCITY_WINDOW_MS) {
      first = t;
      break;
    }
  }
  if (first === last) return [0, 0];
  const seconds = f((last[0] - first[0]) / 1000);
  return [f(f(last[1] - first[1]) / seconds), f(f(last[2] - first[2]) / seconds)];
}

/** One phase of a scenario: the request, the event that ends it, the held seconds, and what follows each frame. */
function phase(request, endEvent, hold, afterFrame = () => {}) {
  return { request, endEvent, hold, afterFrame };
}

/**
 * The finger's place at a time, in recorded pixels: the recorded points joined by straight
 * lines, as the platform's input resampling gives an app one move per frame; the lift's
 * point before the first, the let-go's after the last.
 */
export function touchAt(touches, millis) {
  const f = Math.fround;
  let before = touches[0];
  for (const t of touches) {
    if (t[0] >= millis) {
      if (t[0] === before[0]) return [t[1], t[2]];
      const k = f((millis - before[0]) / (t[0] - before[0]));
      return [f(before[1] + f(f(t[1] - before[1]) * k)), f(before[2] + f(f(t[2] - before[2]) * k))];
    }
    before = t;
  }
  return [before[1], before[2]];
}

/**
 * One play of a recorded finger through CrumpleDrag, as the preview's RecordedDrag plays it:
 * the lift (the sheet held at the lift fraction), then before each frame the finger's move
 * to where it is at that frame's time (moveAt), until the let-go.
 */
export class RecordedPlayback {
  /** touches: [millis, x, y] points; width: the view's, in pixels. */
  constructor(touches, width, item, g) {
    this.touches = touches;
    this.scale = Math.fround(width / RECORDED_WIDTH);
    this.item = item;
    this.gesture = g;
    this.drag = null;
    this.delete = null;
  }

  /** Lifts the row on the renderer; returns the delete. */
  lift(renderer) {
    const f = Math.fround;
    const g = this.gesture;
    const d = renderer.startLift(this.item, LIFT_FRACTION, g);
    this.delete = d;
    this.drag = new CrumpleDrag({
      crumpleTo: (fraction, vx, vy) => d.continueCrumple(fraction, vx, vy, g),
      follow: (fraction, offsetX, offsetY) => d.follow(fraction, offsetX, offsetY),
    }, f(FULL_CRUMPLE * this.scale), MAXIMUM_DRAG_FRACTION, f(MINIMUM_FLING * this.scale));
    return d;
  }

  /** The move of this time from the lift, in milliseconds, or the let-go once it is due. */
  moveAt(millis) {
    const f = Math.fround;
    if (this.drag.isEnded()) return;
    const touches = this.touches;
    const lifted = touches[0];
    const letGoMillis = touches[touches.length - 1][0];
    const scale = this.scale;
    if (millis >= letGoMillis) {
      const end = touchAt(touches, letGoMillis);
      this.drag.dragTo(f(f(end[0] - lifted[1]) * scale), f(f(end[1] - lifted[2]) * scale));
      const v = letGoVelocity(touches);
      this.drag.letGo(f(v[0] * scale), f(v[1] * scale));
    } else {
      const p = touchAt(touches, millis);
      this.drag.dragTo(f(f(p[0] - lifted[1]) * scale), f(f(p[1] - lifted[2]) * scale));
    }
  }
}

/** The recorded finger's phase: frame n is at (n - 1) / fps seconds from the lift. */
function recordedDragPhase(touches, o, item, g, hold) {
  const playback = new RecordedPlayback(touches, o.width, item, g);
  return phase((r) => playback.lift(r), EVENT_RESTORED_OR_THROWN, hold,
      (frame) => playback.moveAt(frame.number * 1000 / o.fps));
}

export const SCENARIOS = ['mode1', 'mode2', 'drop', 'flick', 'partial', 'backward', 'drag', 'letgo'];

/** The phases of a scenario on an item ([left, top, width, height] in fractions of the view). */
export function phases(name, o, item) {
  const d = o.duration;
  const g = gesture(d, 1, o.dropTime, 0);
  // The flick is in view sizes per second with y up; the renderer's in pixels per second, y down.
  const flickX = Math.fround(o.flickX * o.width);
  const flickY = Math.fround(-o.flickY * o.height);
  switch (name) {
    case 'mode1': return [phase((r) => r.startNormalDelete(item, 1, d), EVENT_DELETED, 0.3)];
    case 'mode2': return [phase((r) => r.startNormalDelete(item, 2, d), EVENT_DELETED, 0.3)];
    case 'drop': return [phase((r) => r.startThrow(item, 0, 0, g), EVENT_DELETED, 0.3)];
    case 'flick': return [phase((r) => r.startThrow(item, flickX, flickY, g), EVENT_DELETED, 0.3)];
    case 'partial': return [phase((r) => r.startCrumple(item, 0.6, g), EVENT_CRUMPLE_STOPPED, 0.5)];
    case 'backward': return [
      phase((r) => r.startCrumple(item, 0.7, g), EVENT_CRUMPLE_STOPPED, 0.3),
      phase((r) => r.continueCrumple(0, 0, 0, g), EVENT_RESTORED_OR_THROWN, 0.5)];
    case 'drag': return [recordedDragPhase(FLING_TOUCHES, o, item, g, 0.3)];
    case 'letgo': return [recordedDragPhase(LET_GO_TOUCHES, o, item, g, 0.5)];
    default: throw new RangeError('unknown scenario "' + name + '"; choose from ' + SCENARIOS.join(', '));
  }
}

/**
 * Plays a scenario frame by frame on the virtual clock: frame n at origin +
 * floor((n - 1) x 1000 / fps) ms. Each call of next() steps one frame and returns
 * {number, events, drew}, or null once the scenario's frames are done.
 */
export function* play(renderer, name, o, item, setTime, origin = 1000) {
  let number = 0;
  const frame = () => {
    number++;
    setTime(origin + Math.floor((number - 1) * 1000 / o.fps));
  };
  for (const p of phases(name, o, item)) {
    p.request(renderer);
    const most = o.fps * 10;
    for (let i = 0; i < most; i++) {
      frame();
      const events = [];
      renderer.frameEvents = events;
      const drew = renderer.drawFrame(renderer.gl);
      const f = { number, events, drew };
      p.afterFrame(f);
      yield f;
      if (events.includes(p.endEvent)) break;
    }
    const held = Math.max(1, Math.round(o.fps * p.hold));
    for (let i = 0; i < held; i++) {
      frame();
      const events = [];
      renderer.frameEvents = events;
      const drew = renderer.drawFrame(renderer.gl);
      yield { number, events, drew };
    }
  }
}
