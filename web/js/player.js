// The deletes of the page, run as the Android app's renderer (PaperDeleteRenderer) runs
// them: requests are made between frames and reach the core at the start of the next
// drawn frame; the core's events end, stop or restore the delete; the page draws while an
// animation runs and once after each ending, then nothing until the next request.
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
  return { crumpleSeconds, ballScale, dropSeconds, depth };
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
    this.restFraction = 0;
    this.startPending = false;
    this.shown = false;
    this.ended = false;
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
    this.continuous = false;
    this.requested = false;
    this.outbox = [];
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
    const running = this.current != null && this.current.running != null;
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
      this.prepareInstance();
      this.core.step();
      drew = 'step';
    }
    this.deliver();
    return drew;
  }

  prepareInstance() {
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
    if (this.sentWidth !== this.viewWidth || this.sentHeight !== this.viewHeight) {
      core.initView(this.viewWidth, this.viewHeight);
      this.setUp = null; // a new size moves the item: the sheet is set up again
      this.sentWidth = this.viewWidth;
      this.sentHeight = this.viewHeight;
    }
    if (this.shadow != null && this.shadow !== this.handedShadow) {
      core.setShadow(this.shadow);
      this.handedShadow = this.shadow;
    }
    const d = this.current;
    if (d.front != null && d.front !== this.handedFront) {
      core.setPaper(d.front);
      this.handedFront = d.front;
    }
    if (this.setUp !== d) {
      const i = d.item;
      core.initModel(i[0], i[1], i[2], i[3], d.restFraction, d.gesture, d.mode);
      this.setUp = d;
      d.startPending = d.running != null;
    }
    if (d.startPending) {
      const s = d.running;
      // Flicks go to the core in view sizes per second, y upward.
      core.start(s.seconds, s.ballScale, s.dropSeconds, s.velocityX / this.viewWidth, -s.velocityY / this.viewHeight,
          s.depth, s.from, s.to);
      d.startPending = false;
    }
  }

  /** An event of the core's, inside the step. */
  onNativeEvent(code) {
    const d = this.setUp;
    if (d == null || d.ended) return; // event 1 after the end, in the same step
    switch (code) {
      case EVENT_FIFTH_FRAME:
        if (!d.shown) {
          d.shown = true;
          this.post(d, code);
        }
        break;
      case EVENT_CRUMPLE_STOPPED:
        if (d.running != null) d.restFraction = d.running.to;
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

/** The recorded finger played through CrumpleDrag, as the preview plays it. */
function recordedDragPhase(touches, o, item, g, hold) {
  const scale = Math.fround(o.width / RECORDED_WIDTH);
  const f = Math.fround;
  let drag = null;
  let next = 1;
  const touchesUntil = (millis) => {
    const lifted = touches[0];
    while (next < touches.length && touches[next][0] <= millis) {
      const t = touches[next++];
      if (next === touches.length) {
        const v = letGoVelocity(touches);
        drag.letGo(f(v[0] * scale), f(v[1] * scale));
      } else {
        drag.dragTo(f(f(t[1] - lifted[1]) * scale), f(f(t[2] - lifted[2]) * scale));
      }
    }
  };
  return phase((r) => {
    const d = r.startCrumple(item, LIFT_FRACTION, g);
    drag = new CrumpleDrag({ crumpleTo: (fraction, vx, vy) => d.continueCrumple(fraction, vx, vy, g) },
        f(FULL_CRUMPLE * scale), MAXIMUM_DRAG_FRACTION, f(MINIMUM_FLING * scale));
    touchesUntil(0);
  }, EVENT_RESTORED_OR_THROWN, hold, (frame) => {
    if (frame.events.includes(EVENT_CRUMPLE_STOPPED)) drag.onRest();
    touchesUntil(Math.floor(frame.number * 1000 / o.fps));
  });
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
