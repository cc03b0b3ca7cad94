// The page: a list of notes over which the core draws the delete in WebGL. Buttons play
// the preview's scenarios on the next note; a row dragged with the mouse or a finger is
// lifted, held under it and crumpled as it is pulled away, and, flung, thrown; a picture of
// your own becomes the next deleted note.
//
// index.html?scenario=NAME&frame=N[&size=WxH][&read=F,F...] plays one scenario on the
// preview's virtual clock up to frame N, then stops: document.title becomes "done" and
// window.dvResult holds the frames with their events (and the alpha of the frames read). index.html?clock=manual[&size=WxH] draws only when
// window.dvStep() is called, one frame of 1/30 s each (for tests of the drag).
import { CrumpleDrag, LIFT_FRACTION } from './crumple-drag.js';
import * as P from './player.js';
import { APP_BACKGROUND, NOTES, accent, noteCard, pictureOf, shadow, userPicture } from './pictures.js';

const params = new URLSearchParams(location.search);
const scenarioParam = params.get('scenario');
const manualClock = params.get('clock') === 'manual';
const fixedSize = parseSize(params.get('size')) ?? (scenarioParam != null || manualClock ? [360, 640] : null);
const deterministic = scenarioParam != null || manualClock;

const stage = document.getElementById('stage');
const list = document.getElementById('list');
const canvas = document.getElementById('gl');
const message = document.getElementById('message');
const status = document.getElementById('status');

const result = { scenario: scenarioParam, frames: [], events: [], alpha: {}, glErrors: [], done: false, error: null };
window.dvResult = result;

function parseSize(text) {
  if (text == null) return null;
  const m = /^(\d+)x(\d+)$/.exec(text);
  if (!m) return null;
  const w = Number(m[1]);
  const h = Number(m[2]);
  return w >= 16 && h >= 16 && w <= 2048 && h <= 2048 ? [w, h] : null;
}

function fail(text) {
  result.error = text;
  message.textContent = text;
  message.hidden = false;
  document.title = 'failed';
}

// --- The core ---

async function loadCore() {
  const module = await window.createCore({
    dvEvent: (code) => renderer.onNativeEvent(code),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
  const heap = () => module.HEAPU8;
  const withPixels = (picture, call) => {
    const ptr = module._malloc(picture.pixels.length);
    heap().set(picture.pixels, ptr);
    const ok = call(ptr);
    module._free(ptr);
    return ok;
  };
  return {
    module,
    create: (keep) => module.ccall('dv_create', 'number', ['string', 'number'], ['#gl', keep ? 1 : 0]),
    destroy: () => module._dv_destroy(),
    initialize: () => module._dv_initialize(),
    initView: (w, h) => module._dv_initView(w, h),
    setPaper: (p) => withPixels(p, (ptr) => module._dv_setPaper(p.width, p.height, ptr)),
    setShadow: (p) => withPixels(p, (ptr) => module._dv_setShadow(p.width, p.height, ptr)),
    initModel: (l, t, w, h, rest, g, mode) => module._dv_initModel(l, t, w, h, rest, g ? 1 : 0, mode),
    start: (...a) => module._dv_start(...a),
    setTime: (ms) => module._dv_setTime(ms >>> 0),
    step: () => module._dv_step(),
  };
}

let core = null;
let gl = null;
let contextLost = false;
const renderer = new P.Renderer({
  initialize: () => core.initialize(),
  initView: (w, h) => core.initView(w, h),
  setPaper: (p) => core.setPaper(p),
  setShadow: (p) => core.setShadow(p),
  initModel: (...a) => core.initModel(...a),
  start: (...a) => core.start(...a),
  step: () => core.step(),
}, (d, code) => onDeleteEvent(d, code));
// The time the page set for the frame: the renderer plays a restore by it.
let frameTime = 0;
renderer.uptimeMillis = () => frameTime;

function setFrameTime(ms) {
  frameTime = ms >>> 0;
  core.setTime(frameTime);
}

// --- Size: the canvas's pixels are the screen's, however dense ---

let viewWidth = 0;
let viewHeight = 0;

function fitStage() {
  if (fixedSize) {
    stage.style.width = fixedSize[0] + 'px';
    stage.style.height = fixedSize[1] + 'px';
  }
  const ratio = fixedSize ? 1 : (window.devicePixelRatio || 1);
  const box = stage.getBoundingClientRect();
  const w = Math.max(1, Math.round(box.width * ratio));
  const h = Math.max(1, Math.round(box.height * ratio));
  if (w !== viewWidth || h !== viewHeight) {
    viewWidth = w;
    viewHeight = h;
    canvas.width = w;
    canvas.height = h;
    renderer.setViewSize(w, h);
  }
}

function pixelRatio() {
  return viewWidth / Math.max(1, stage.getBoundingClientRect().width);
}

// --- The list ---

let nextNote = 0;
const LIST_LENGTH = 6;

function addRow(note) {
  const row = document.createElement('li');
  row.className = 'row';
  row.dataset.note = String(note);
  row.tabIndex = 0;
  const dot = document.createElement('span');
  dot.className = 'dot';
  dot.style.background = accent(note);
  dot.textContent = NOTES[note % NOTES.length][0][0];
  const text = document.createElement('span');
  text.className = 'text';
  const title = document.createElement('b');
  title.textContent = NOTES[note % NOTES.length][0];
  const subtitle = document.createElement('small');
  subtitle.textContent = NOTES[note % NOTES.length][1];
  text.append(title, subtitle);
  const box = document.createElement('span');
  box.className = 'box';
  box.style.borderColor = accent(note);
  row.append(dot, text, box);
  row.addEventListener('pointerdown', onPointerDown);
  list.append(row);
  return row;
}

function layOutPreviewRows() {
  // The preview's list: the deleted row at its rectangle, whole rows above and below it.
  const [w, h] = fixedSize;
  const r = P.DEFAULTS.rect;
  const rowH = Math.max(1, Math.round(r[3] * h));
  const pitch = rowH + Math.max(2, Math.floor(rowH / 8));
  const top = Math.round(r[1] * h);
  const place = (row, y) => {
    row.style.position = 'absolute';
    row.style.left = Math.round(r[0] * w) + 'px';
    row.style.width = Math.max(1, Math.round(r[2] * w)) + 'px';
    row.style.height = rowH + 'px';
    row.style.top = y + 'px';
  };
  for (let k = Math.floor(top / pitch); k >= 1; k--) place(addRow((2 - k + 60) % NOTES.length), top - k * pitch);
  const deleted = addRow(2);
  place(deleted, top);
  for (let k = 0, y = top + pitch; y + rowH <= h; k++, y += pitch) place(addRow((3 + k) % NOTES.length), y);
  return deleted;
}

/** The row's rectangle in fractions of the view. */
function itemOf(row) {
  const s = stage.getBoundingClientRect();
  const b = row.getBoundingClientRect();
  return [(b.left - s.left) / s.width, (b.top - s.top) / s.height, b.width / s.width, b.height / s.height];
}

/** The row's picture in device pixels: your own picture for the next note, if one is given. */
function paperOf(row) {
  const ratio = pixelRatio();
  const b = row.getBoundingClientRect();
  if (row.picture != null) return pictureOf(row.picture); // a picture of the user's
  const note = Number(row.dataset.note);
  return pictureOf(noteCard(Math.max(1, Math.round(b.width * ratio)), Math.max(1, Math.round(b.height * ratio)), note));
}

// --- Deletes and their rows ---

const rows = new Map(); // delete -> row
let drag = null; // the finger's drag: {pointerId, row, start, points, crumple, delete}

function startOn(row, request) {
  if (renderer.current != null && !renderer.current.ended) return null;
  renderer.dismiss();
  renderer.setPaper(paperOf(row));
  const d = request(itemOf(row));
  rows.set(d, row);
  row.classList.add('lifted');
  return d;
}

function onDeleteEvent(d, code) {
  if (scenarioParam != null) return; // the scenario records its frames itself, and keeps its list
  result.events.push([frameNumber, code]);
  const ending = code === P.EVENT_DELETED || code === P.EVENT_RESTORED_OR_THROWN;
  if (drag != null && drag.delete === d && ending) drag = null; // the delete went, under the finger
  const row = rows.get(d);
  if (row == null || !ending) return;
  rows.delete(d);
  if (renderer.current === d) {
    // Restored: the row shows again and the flat sheet goes.
    row.classList.remove('lifted');
    renderer.dismiss();
  } else {
    row.remove();
    while (list.children.length < LIST_LENGTH) addRow(nextNote++);
  }
}

// --- The finger (or mouse) ---

const SLOP = 8; // CSS pixels before a press becomes a drag

function onPointerDown(e) {
  if (drag != null || (renderer.current != null && !renderer.current.ended) || !core || contextLost) return;
  if (e.button !== undefined && e.button !== 0) return;
  const row = e.currentTarget;
  row.setPointerCapture(e.pointerId);
  drag = { pointerId: e.pointerId, row, start: [e.clientX, e.clientY], points: [], crumple: null, delete: null };
  e.preventDefault();
}

function now() {
  return manualClock ? clockMs : performance.now();
}

/** The pointer's time and offset from where the drag began, in the canvas's pixels. */
function pointerPoint(e, of) {
  const ratio = pixelRatio();
  return [now(), (e.clientX - of.start[0]) * ratio, (e.clientY - of.start[1]) * ratio];
}

function lift() {
  const ratio = pixelRatio();
  const g = P.gesture(P.DEFAULTS.duration, 1, P.DEFAULTS.dropTime, 0);
  const d = startOn(drag.row, (item) => renderer.startLift(item, LIFT_FRACTION, g));
  if (d == null) {
    drag = null;
    return;
  }
  drag.delete = d;
  drag.crumple = new CrumpleDrag({
    crumpleTo: (fraction, vx, vy) => d.continueCrumple(fraction, vx, vy, g),
    follow: (fraction, offsetX, offsetY) => d.follow(fraction, offsetX, offsetY),
  }, P.FULL_CRUMPLE * ratio, P.MAXIMUM_DRAG_FRACTION, P.MINIMUM_FLING * ratio);
}

document.addEventListener('pointermove', (e) => {
  if (drag == null || e.pointerId !== drag.pointerId) return;
  const point = pointerPoint(e, drag);
  if (drag.crumple == null) {
    if (Math.hypot(e.clientX - drag.start[0], e.clientY - drag.start[1]) < SLOP) return;
    lift();
    if (drag == null) return;
  }
  drag.points.push(point);
  // Only the request changes: the next frame, drawn while the sheet is held, takes it.
  drag.crumple.dragTo(point[1], point[2]);
});

function endDrag(e, cancelled) {
  if (drag == null || e.pointerId !== drag.pointerId) return;
  const ended = drag;
  drag = null;
  if (ended.crumple == null) return; // a tap
  if (cancelled) {
    ended.crumple.cancel();
  } else {
    ended.points.push(pointerPoint(e, ended));
    const [vx, vy] = P.letGoVelocity(ended.points);
    ended.crumple.letGo(vx, vy); // thrown from where it is held, or slid back: asked at once
  }
}

document.addEventListener('pointerup', (e) => endDrag(e, false));
document.addEventListener('pointercancel', (e) => endDrag(e, true));

// --- Frames ---

let frameNumber = 0;
let clockMs = 1000;

function drawFrame() {
  if (core == null || contextLost) return false;
  fitStage();
  frameNumber++;
  setFrameTime(now());
  const events = [];
  renderer.frameEvents = events;
  const drew = renderer.drawFrame(gl);
  renderer.frameEvents = null;
  const error = gl.getError();
  if (error !== gl.NO_ERROR && !contextLost) result.glErrors.push([frameNumber, error]);
  if (deterministic) result.frames.push({ number: frameNumber, events, drew });
  return drew;
}

function loop() {
  drawFrame();
  requestAnimationFrame(loop);
}

/** One frame of the manual clock, 1/30 s after the last. */
window.dvStep = (count = 1) => {
  for (let i = 0; i < count; i++) {
    drawFrame();
    clockMs = 1000 + Math.floor(frameNumber * 1000 / P.DEFAULTS.fps);
  }
  return frameNumber;
};

/** The alpha of every pixel drawn, top row first, as a base64 string (tests compare where the sheet is). */
window.dvReadAlpha = () => {
  const rgba = new Uint8Array(viewWidth * viewHeight * 4);
  gl.readPixels(0, 0, viewWidth, viewHeight, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
  const alpha = new Uint8Array(viewWidth * viewHeight);
  for (let y = 0; y < viewHeight; y++) {
    const from = (viewHeight - 1 - y) * viewWidth;
    for (let x = 0; x < viewWidth; x++) alpha[y * viewWidth + x] = rgba[(from + x) * 4 + 3];
  }
  let text = '';
  for (let i = 0; i < alpha.length; i += 0x8000) text += String.fromCharCode.apply(null, alpha.subarray(i, i + 0x8000));
  return { width: viewWidth, height: viewHeight, alpha: btoa(text) };
};

// --- Deterministic scenarios ---

function runScenario(name, lastFrame, readFrames) {
  const o = Object.assign({}, P.DEFAULTS, { width: viewWidth, height: viewHeight });
  const row = list.querySelector('.row[data-note="2"]');
  renderer.setPaper(paperOf(row));
  row.classList.add('lifted');
  const frames = P.play(renderer, name, o, P.DEFAULTS.rect, setFrameTime);
  renderer.gl = gl;
  for (const f of frames) {
    frameNumber = f.number;
    const error = gl.getError();
    if (error !== gl.NO_ERROR) result.glErrors.push([f.number, error]);
    result.frames.push(f);
    for (const code of f.events) result.events.push([f.number, code]);
    // Read in the task that drew it, while the drawing buffer still holds the frame.
    if (readFrames.has(f.number)) result.alpha[f.number] = window.dvReadAlpha().alpha;
    if (f.number >= lastFrame) break;
  }
  result.done = true;
  document.title = 'done';
}

// --- Buttons, pictures, lost contexts ---

function playOnNextRow(name) {
  const row = list.querySelector('.row:not(.lifted)');
  if (row == null) return;
  const o = Object.assign({}, P.DEFAULTS, { width: viewWidth, height: viewHeight });
  const g = P.gesture(o.duration, 1, o.dropTime, 0);
  const flickX = o.flickX * viewWidth;
  const flickY = -o.flickY * viewHeight;
  const requests = {
    mode1: (item) => renderer.startNormalDelete(item, 1, o.duration),
    mode2: (item) => renderer.startNormalDelete(item, 2, o.duration),
    drop: (item) => renderer.startThrow(item, 0, 0, g),
    flick: (item) => renderer.startThrow(item, flickX, flickY, g),
    partial: (item) => renderer.startCrumple(item, 0.6, g),
    backward: (item) => renderer.startCrumple(item, 0.7, g),
  };
  if (requests[name]) {
    const d = startOn(row, requests[name]);
    if (d != null && (name === 'partial' || name === 'backward')) pendingRest.set(d, name);
  } else {
    playRecorded(row, name === 'drag' ? P.FLING_TOUCHES : P.LET_GO_TOUCHES);
  }
}

// A partial crumple waits a moment and smooths back out; the backward one at once.
const pendingRest = new Map();
const restListener = (d, code) => {
  if (code !== P.EVENT_CRUMPLE_STOPPED || !pendingRest.has(d)) return;
  const name = pendingRest.get(d);
  pendingRest.delete(d);
  const g = P.gesture(P.DEFAULTS.duration, 1, P.DEFAULTS.dropTime, 0);
  setTimeout(() => d.continueCrumple(0, 0, 0, g), name === 'partial' ? 700 : 0);
};

// The preview's recorded finger, played on the page's clock: one move before each frame,
// to where the finger is at that time.
function playRecorded(row, touches) {
  const g = P.gesture(P.DEFAULTS.duration, 1, P.DEFAULTS.dropTime, 0);
  let playback = null;
  const d = startOn(row, (item) => (playback = new P.RecordedPlayback(touches, viewWidth, item, g)).lift(renderer));
  if (d == null) return;
  drag = { pointerId: NaN, row, start: null, points: [], crumple: playback.drag, delete: d };
  const t0 = now();
  const feed = () => {
    playback.moveAt(now() - t0);
    if (!playback.drag.isEnded()) requestAnimationFrame(feed);
  };
  requestAnimationFrame(feed);
}

function wireControls() {
  const buttons = document.getElementById('scenarios');
  for (const name of P.SCENARIOS) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = name;
    b.addEventListener('click', () => playOnNextRow(name));
    buttons.append(b);
  }
  const chooser = document.getElementById('picture');
  const take = async (file) => {
    if (file == null) return;
    let picture;
    try {
      picture = await userPicture(file, 1024);
    } catch {
      status.textContent = `"${file.name}" is not a picture this browser can read.`;
      return;
    }
    const row = list.querySelector('.row:not(.lifted)');
    if (row == null) return;
    // The row takes the picture's shape at the row's width, as the preview's --picture does.
    row.picture = picture;
    row.classList.add('own');
    row.style.height = Math.round(row.getBoundingClientRect().width * picture.height / picture.width) + 'px';
    row.style.backgroundImage = `url(${picture.toDataURL()})`;
    status.textContent = 'Your picture is the first note now: drag it, or press a button.';
  };
  chooser.addEventListener('change', () => take(chooser.files[0]));
  stage.addEventListener('dragover', (e) => e.preventDefault());
  stage.addEventListener('drop', (e) => {
    e.preventDefault();
    take(e.dataTransfer.files[0]);
  });
}

canvas.addEventListener('webglcontextlost', (e) => {
  e.preventDefault(); // asks for it back
  contextLost = true;
  status.textContent = 'The graphics context was lost; waiting for it to come back.';
});

canvas.addEventListener('webglcontextrestored', () => {
  // A new context: the core's GL objects are made again and the sheet set up again.
  core.destroy();
  if (!core.create(deterministic)) {
    fail('WebGL came back unusable: reload the page.');
    return;
  }
  gl = canvas.getContext('webgl');
  contextLost = false;
  renderer.contextCreated();
  renderer.handedShadow = null;
  status.textContent = '';
});

// --- Start ---

async function main() {
  if (fixedSize) {
    document.body.classList.add('fixed');
    fitStage();
    layOutPreviewRows();
  } else {
    while (list.children.length < LIST_LENGTH) addRow(nextNote++);
  }
  const probe = document.createElement('canvas').getContext('webgl');
  if (probe == null || typeof WebAssembly !== 'object') {
    fail('This page needs WebGL and WebAssembly, which this browser does not offer or has turned off.');
    return;
  }
  probe.getExtension('WEBGL_lose_context')?.loseContext();
  try {
    core = await loadCore();
  } catch (e) {
    fail('The effect could not be loaded: ' + e.message);
    return;
  }
  if (!core.create(deterministic)) {
    fail('This page needs WebGL, which this browser does not offer or has turned off.');
    return;
  }
  gl = canvas.getContext('webgl');
  renderer.gl = gl;
  const baseListener = renderer.listener;
  renderer.listener = (d, code) => {
    baseListener(d, code);
    restListener(d, code);
  };
  renderer.setShadow(shadow(128));
  fitStage();
  if (scenarioParam != null) {
    if (!P.SCENARIOS.includes(scenarioParam)) {
      fail('Unknown scenario "' + scenarioParam + '"; choose from ' + P.SCENARIOS.join(', ') + '.');
      return;
    }
    const frame = Number(params.get('frame') ?? '1000');
    const read = new Set((params.get('read') ?? '').split(',').filter((n) => n !== '').map(Number));
    runScenario(scenarioParam, Number.isFinite(frame) && frame >= 1 ? frame : 1000, read);
    return;
  }
  wireControls();
  window.addEventListener('resize', fitStage);
  if (manualClock) {
    result.done = true;
    document.title = 'ready';
  } else {
    requestAnimationFrame(loop);
  }
}

main();
