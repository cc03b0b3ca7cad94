// The page in Debian's Chromium (headless, WebGL through SwiftShader), held against the
// native build: the preview tool's scenarios played by the Java app renderer over the real
// library (WebReference), and the Android touch helper's CrumpleDrag (DragDecisions), both
// compiled from the project's jars at test time.
//
// Needs the main build (DV_BUILD, default build/) and the page's (DV_WEB_BUILD, default
// build-web/; scripts/web.sh --build-only).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';
import { CrumpleDrag } from '../js/crumple-drag.js';
import { FLING_TOUCHES, LET_GO_TOUCHES } from '../js/player.js';
import { launch } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const build = resolve(process.env.DV_BUILD ?? join(root, 'build'));
const site = join(resolve(process.env.DV_WEB_BUILD ?? join(root, 'build-web')), 'site');
const classpath = ['android-host-stubs.jar', 'deleteview.jar', 'deleteview-host.jar']
  .map((jar) => join(build, 'java', jar)).join(':');
const java = process.env.JAVA_HOME ? join(process.env.JAVA_HOME, 'bin', 'java') : 'java';
const javac = process.env.JAVA_HOME ? join(process.env.JAVA_HOME, 'bin', 'javac') : 'javac';

// Frames at which the sheet's pixels are compared, each scenario's sheet on its way.
const COMPARED = {
  mode1: [5, 12, 18],
  mode2: [10, 24],
  drop: [12, 22],
  flick: [14, 30],
  partial: [16, 31],
  backward: [18, 30, 45],
  drag: [8, 30, 50],
  letgo: [20, 40, 57],
};
// The scenarios whose sheet leaves the view: nothing of it may stay on screen.
const GONE = ['mode1', 'mode2', 'drop', 'flick', 'drag'];
// The paper is opaque; the shadow below it is at most 150 of 255.
const PAPER_ALPHA = 200;
// Of the pixels that either side covers with paper, at most this share may differ (the
// browser's sinf and cosf differ from glibc's by an ulp now and then, and rasterisers by a
// pixel on an edge).
const TOLERANCE = 0.01;

let work;
let reference;
let server;
let browser;
let origin;

function mask(base64, threshold = PAPER_ALPHA) {
  const alpha = Buffer.from(base64, 'base64');
  return alpha.map((a) => (a >= threshold ? 1 : 0));
}

function count(m) {
  let n = 0;
  for (const v of m) n += v;
  return n;
}

/** The share of the pixels covered by either mask that only one covers. */
function difference(a, b) {
  let either = 0;
  let one = 0;
  for (let i = 0; i < a.length; i++) {
    either += a[i] | b[i];
    one += a[i] ^ b[i];
  }
  return either === 0 ? 0 : one / either;
}

function centroid(m, width) {
  let sx = 0;
  let sy = 0;
  let n = 0;
  for (let i = 0; i < m.length; i++) {
    if (m[i]) {
      sx += i % width;
      sy += Math.floor(i / width);
      n++;
    }
  }
  return n === 0 ? null : [sx / n, sy / n];
}

async function openPage(query, options = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') problems.push('console: ' + m.text());
  });
  if (options.before) await options.before(page);
  await page.setViewport(options.viewport ?? { width: 360, height: 640 });
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForFunction(options.until ?? "document.title === 'done' || document.title === 'failed'",
      { timeout: 30000 });
  return { page, problems };
}

before(async () => {
  assert.ok(existsSync(join(site, 'core.wasm')), `no page built in ${site}: run scripts/web.sh --build-only`);
  assert.ok(existsSync(join(build, 'java', 'deleteview-host.jar')), `no main build in ${build}`);
  work = mkdtempSync(join(tmpdir(), 'dv-web-test-'));
  const classes = join(work, 'classes');
  execFileSync(javac, ['-d', classes, '-cp', classpath,
    join(here, 'java/com/mox/android/visualeffect/preview/WebReference.java'),
    join(here, 'java/com/mox/android/visualeffect/delete/DragDecisions.java')], { stdio: 'inherit' });
  const out = join(work, 'reference.json');
  execFileSync(java, ['-Djava.awt.headless=true', `-Djava.library.path=${build}:${join(build, 'platform')}`,
    '-cp', `${classpath}:${classes}`, 'com.mox.android.visualeffect.preview.WebReference', out,
    ...Object.entries(COMPARED).map(([name, frames]) => `${name}:${frames.join(',')}`)], { stdio: 'inherit' });
  reference = JSON.parse(readFileSync(out, 'utf8'));
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

describe('the scenarios play as in the native preview', () => {
  for (const [name, frames] of Object.entries(COMPARED)) {
    test(name, async () => {
      const ref = reference[name];
      const last = ref.frames;
      const { page, problems } = await openPage(`?scenario=${name}&frame=${last + 5}&read=${[...frames, last].join(',')}`);
      const r = await page.evaluate(() => window.dvResult);
      await page.close();
      assert.equal(r.error, null);
      assert.deepEqual(problems, []);
      assert.deepEqual(r.glErrors, []);
      // The same events on the same frames, and the scenario's frames end where the preview's do.
      assert.deepEqual(r.events, ref.events);
      assert.equal(r.frames.length, last);
      for (const f of frames) {
        // The paper is the most opaque thing drawn, also while a delete fades it.
        const threshold = Math.round(0.75 * Buffer.from(ref.alpha[f], 'base64').reduce((m, a) => Math.max(m, a), 0));
        const web = mask(r.alpha[f], threshold);
        const native = mask(ref.alpha[f], threshold);
        assert.ok(count(native) > 500, `the preview shows the sheet at frame ${f}`);
        const d = difference(web, native);
        assert.ok(d <= TOLERANCE, `frame ${f}: ${(d * 100).toFixed(2)}% of the paper's pixels differ`);
      }
      // After the ending's frame, one more frame is drawn (a clear, or the sheet at rest) and no other.
      const end = ref.events[ref.events.length - 1][0];
      const drawnAfter = r.frames.filter((f) => f.number > end && f.drew !== '');
      assert.deepEqual(drawnAfter.map((f) => f.number), [end + 1]);
      assert.equal(drawnAfter[0].drew, GONE.includes(name) ? 'clear' : 'step');
      if (GONE.includes(name)) assert.equal(count(mask(r.alpha[last], 1)), 0, 'nothing stays on screen');
    });
  }

  test('stopping at a frame shows that frame, the same on every run', async () => {
    const runs = [];
    for (let i = 0; i < 2; i++) {
      const { page } = await openPage('?scenario=flick&frame=14&read=14');
      runs.push(await page.evaluate(() => ({ title: document.title, r: window.dvResult })));
      await page.close();
    }
    for (const { title, r } of runs) {
      assert.equal(title, 'done');
      assert.equal(r.frames.length, 14);
      assert.deepEqual(r.events, [[5, 1]]);
    }
    assert.equal(runs[0].r.alpha[14], runs[1].r.alpha[14]);
    assert.ok(difference(mask(runs[0].r.alpha[14]), mask(reference.flick.alpha[14])) <= TOLERANCE);
  });

  test('an unknown scenario is named in a plain message', async () => {
    const { page } = await openPage('?scenario=sideways&frame=3');
    const text = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
    await page.close();
    assert.match(text, /Unknown scenario "sideways"; choose from mode1, .*letgo/);
  });
});

// --- The finger ---

/** Presses the deleted row where the recording lifts it and plays a path frame by frame. */
async function dragRow(page, path, fling) {
  const [x0, y0] = [180, 259];
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  const seen = [];
  for (const [dx, dy] of path) {
    await page.mouse.move(x0 + dx, y0 + dy);
    await page.evaluate(() => window.dvStep());
    seen.push(await page.evaluate(() => window.dvReadAlpha().alpha));
  }
  let flung = null;
  if (fling) {
    // Two quick moves inside the last 50 ms: a fling up and to the right.
    await page.mouse.move(x0 + path.at(-1)[0] + 10, y0 + path.at(-1)[1] - 15);
    await page.evaluate(() => window.dvStep());
    flung = await page.evaluate(() => window.dvReadAlpha().alpha);
    await page.mouse.move(x0 + path.at(-1)[0] + 20, y0 + path.at(-1)[1] - 30);
  }
  await page.mouse.up();
  const after = [];
  for (let i = 0; i < 150; i++) {
    await page.evaluate(() => window.dvStep());
    after.push(await page.evaluate(() => window.dvReadAlpha().alpha));
    const ended = await page.evaluate(() => window.dvResult.events.some(([, code]) => code === 4));
    if (ended) break;
  }
  return { seen, flung, after, events: await page.evaluate(() => window.dvResult.events) };
}

// Down and to the right for a second at 30 frames per second, then still.
const PULL = Array.from({ length: 36 }, (_, i) => {
  const k = Math.min(i, 30) / 30;
  return [Math.round(70 * k), Math.round(60 * k)];
});
// The deleted row's middle, where the flat sheet lies: the preview's item in a 360 x 640 view.
const ROW_MIDDLE = [180, 259.2];

function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1]);
}

describe('a row dragged with the pointer', () => {
  test('crumples with the pointer and is thrown along the fling', async () => {
    const { page, problems } = await openPage('?clock=manual', { until: "document.title === 'ready'" });
    const flat = count(mask((await page.evaluate(() => window.dvReadAlpha())).alpha));
    const { seen, flung, after, events } = await dragRow(page, PULL, true);
    const state = await page.evaluate(() => ({
      rows: [...document.querySelectorAll('.row')].map((r) => r.dataset.note),
      errors: window.dvResult.glErrors,
    }));
    await page.close();
    assert.deepEqual(problems, []);
    assert.deepEqual(state.errors, []);
    assert.equal(flat, 0, 'nothing is drawn before the drag');
    // Lifted once the press has moved 8 pixels (the fourth move), then held under the pointer:
    // every frame that the pointer moves moves the sheet, and none while it holds still. A
    // held sheet never rests part-way (no event 3).
    assert.deepEqual(events.filter(([, code]) => code === 3), []);
    assert.equal(count(mask(seen[2], 1)), 0, 'not lifted within the slop');
    for (let i = 4; i < PULL.length; i++) {
      const moved = PULL[i][0] !== PULL[i - 1][0] || PULL[i][1] !== PULL[i - 1][1];
      assert.equal(seen[i] !== seen[i - 1], moved, `frame of move ${i}`);
    }
    // Where the pointer has it: at first the flat sheet moved by the pointer's offset, at the end
    // crumpled (the paper shrinking) and still carried along.
    const [dx, dy] = PULL[3];
    const first = centroid(mask(seen[3]), 360);
    assert.ok(distance(first, [ROW_MIDDLE[0] + dx, ROW_MIDDLE[1] + dy]) < 3, `lifted at ${first}`);
    const held = centroid(mask(seen.at(-1)), 360);
    assert.ok(held[0] > ROW_MIDDLE[0] + 0.8 * PULL.at(-1)[0] && held[1] > ROW_MIDDLE[1] + 0.8 * PULL.at(-1)[1],
        `held at ${held}`);
    const early = count(mask(seen[3]));
    const late = count(mask(seen.at(-1)));
    assert.ok(early > 10000, 'the lifted sheet covers the row');
    assert.ok(late < early * 0.7, `pulled ${late} of ${early} pixels of paper`);
    // Thrown from where it is held: its first frame is the held one moved by the last move
    // (10 right, 15 up); then the ball flies up and to the right, leaves, and the row is gone.
    const before = centroid(mask(flung), 360);
    const thrown = centroid(mask(after[0]), 360);
    assert.ok(distance(thrown, [before[0] + 10, before[1] - 15]) < 5, `thrown from ${thrown}, held at ${before}`);
    assert.equal(events.at(-1)[1], 4);
    const path = after.map((a) => centroid(mask(a), 360)).filter((c) => c != null);
    assert.ok(path.length >= 3);
    assert.ok(path.at(-1)[0] > path[0][0] && path.at(-1)[1] < path[0][1], `flew from ${path[0]} to ${path.at(-1)}`);
    assert.equal(count(mask(after.at(-1), 1)), 0);
    assert.ok(!state.rows.includes('2'), 'the thrown row is removed');
  });

  test('let go without a fling, it slides back and smooths out, and the row shows again', async () => {
    const { page, problems } = await openPage('?clock=manual', { until: "document.title === 'ready'" });
    const { seen, after, events } = await dragRow(page, PULL.slice(0, 20), false);
    await page.evaluate(() => window.dvStep(3));
    const row = await page.$eval('.row[data-note="2"]', (r) => r.classList.contains('lifted'));
    const left = count(mask((await page.evaluate(() => window.dvReadAlpha())).alpha, 1));
    await page.close();
    assert.deepEqual(problems, []);
    assert.ok(count(mask(seen.at(-1))) > 0);
    assert.equal(events.at(-1)[1], 4);
    // Frame by frame back over the row, never away from it, while its shadow (the pixels
    // neither clear nor paper) fades; it ends flat where the row is, without a shadow.
    const shadowOf = (a) => count(Buffer.from(a, 'base64').map((v) => (v > 0 && v < 150 ? 1 : 0)));
    const back = after.filter((a) => count(mask(a)) > 0);
    const ways = back.map((a) => distance(centroid(mask(a), 360), ROW_MIDDLE));
    assert.ok(ways[0] > 40, `let go ${ways[0]} pixels from the row`);
    ways.slice(1).forEach((w, i) => assert.ok(w <= ways[i] + 0.5, `frame ${i + 1} of the way back: ${ways}`));
    assert.ok(ways.at(-1) < 3, `back at ${ways.at(-1)} pixels from the row`);
    assert.ok(shadowOf(back[0]) > 1000, 'the held sheet casts its shadow');
    assert.equal(shadowOf(back.at(-1)), 0, 'the shadow has faded');
    assert.equal(row, false, 'the row shows again');
    assert.equal(left, 0, 'the flat sheet goes once the row shows');
  });
});

// --- The gesture decisions: the port against the Java class ---

function touchesAsOffsets(touches, scale) {
  const [, x0, y0] = touches[0];
  return touches.slice(1, -1).map(([, x, y]) => `drag ${(x - x0) * scale} ${(y - y0) * scale}`);
}

// Each case: the set-up (distance, maximum fraction, least fling) and the touches.
const DRAG_CASES = {
  'recorded fling, resting every third touch': ['128 0.9 50', 'rest',
    ...touchesAsOffsets(FLING_TOUCHES, 1).flatMap((line, i) => (i % 3 === 2 ? [line, 'rest'] : [line])),
    'letgo 1035 -1770', 'ended', 'rest', 'ended', 'drag 5 5', 'rest'],
  'recorded let-go at twice the size': ['256 0.9 100', 'rest',
    ...touchesAsOffsets(LET_GO_TOUCHES, 2).flatMap((line, i) => (i % 2 === 1 ? [line, 'rest'] : [line])),
    'letgo 0 0', 'rest'],
  'every change moves the sheet, the same place asks nothing': ['128 0.9 50', 'rest', 'drag 1 0', 'drag 2 0',
    'drag 2.5 0', 'drag 5.12 0', 'drag 5.13 0', 'drag 5.13 0', 'rest', 'drag 7.68 0', 'drag 7.69 0', 'drag 0 0',
    'drag 0 0'],
  'clamped to the lift and the maximum fraction': ['128 0.9 50', 'rest', 'drag 500 500', 'drag 600 500', 'rest',
    'drag 0 0', 'rest', 'drag -3000 0', 'rest'],
  'a fling right after a move throws at once': ['128 0.9 50', 'drag 60 0', 'letgo 300 -400', 'ended',
    'rest', 'ended', 'rest', 'drag 100 0'],
  'slow let-go restores, the least fling throws': ['128 0.9 50', 'rest', 'drag 40 30', 'rest', 'letgo 30 -30',
    'rest', 'ended'],
  'exactly the least fling throws': ['128 0.9 50', 'rest', 'letgo 30 40', 'rest'],
  'cancel restores': ['128 0.9 50', 'rest', 'drag 64 0', 'cancel', 'rest', 'cancel', 'rest'],
  'a velocity that is not a number': ['128 0.9 50', 'rest', 'letgo NaN 0', 'rest'],
  'an infinite velocity': ['128 0.9 50', 'rest', 'letgo Infinity -Infinity', 'rest'],
  'refused: no distance': ['0 0.9 50', 'rest', 'drag 10 10'],
  'refused: distance not a number': ['NaN 0.9 50'],
  'refused: maximum 1': ['128 1 50'],
  'refused: maximum at the lift': ['128 0.02 50'],
  'refused: negative fling': ['128 0.9 -1'],
};

function dragScript() {
  return Object.entries(DRAG_CASES).map(([name, [setUp, ...lines]]) =>
    [`case ${name.replaceAll(' ', '_')} ${setUp}`, ...lines].join('\n')).join('\n') + '\n';
}

function bits(value) {
  const view = new DataView(new ArrayBuffer(4));
  view.setFloat32(0, value);
  return view.getUint32(0).toString(16);
}

/** The port's decisions for the same script, printed as DragDecisions prints them. */
function portDecisions(script) {
  const out = [];
  let drag = null;
  for (const line of script.split('\n')) {
    const w = line.trim().split(/\s+/);
    if (w[0] === '') continue;
    const n = (i) => Number(w[i]);
    switch (w[0]) {
      case 'case':
        out.push(`case ${w[1]}`);
        try {
          drag = new CrumpleDrag({
            crumpleTo: (f, vx, vy) => out.push(`crumpleTo ${bits(f)} ${bits(vx)} ${bits(vy)}`),
            follow: (f, x, y) => out.push(`follow ${bits(f)} ${bits(x)} ${bits(y)}`),
          }, n(2), n(3), n(4));
        } catch (e) {
          if (!(e instanceof RangeError)) throw e;
          out.push('refused');
          drag = null;
        }
        break;
      case 'drag': drag?.dragTo(n(1), n(2)); break;
      case 'rest': drag?.onRest(); break;
      case 'letgo': if (drag) { const fling = drag.letGo(n(1), n(2)); out.push(`fling ${fling}`); } break;
      case 'cancel': drag?.cancel(); break;
      case 'ended': if (drag) out.push(`ended ${drag.isEnded()}`); break;
      default: throw new Error('unknown line: ' + line);
    }
  }
  return out;
}

test('the page decides a drag as the touch helper does', () => {
  const script = dragScript();
  const java = execFileSync(process.env.JAVA_HOME ? join(process.env.JAVA_HOME, 'bin', 'java') : 'java',
    ['-cp', `${classpath}:${join(work, 'classes')}`, 'com.mox.android.visualeffect.delete.DragDecisions'],
    { input: script, encoding: 'utf8' }).trim().split('\n');
  const port = portDecisions(script);
  // Case by case, so that a difference names its case.
  const byCase = (lines) => {
    const cases = {};
    let name = null;
    for (const l of lines) {
      if (l.startsWith('case ')) cases[name = l.slice(5)] = [];
      else cases[name].push(l);
    }
    return cases;
  };
  assert.deepEqual(byCase(port), byCase(java));
  assert.ok(java.filter((l) => l.startsWith('follow')).length > 20, 'the cases move the sheet');
});

// --- The page around the effect ---

describe('the page', () => {
  test('a plain message where WebGL is missing', async () => {
    const { page } = await openPage('', {
      before: (p) => p.evaluateOnNewDocument(() => {
        HTMLCanvasElement.prototype.getContext = () => null;
      }),
    });
    const text = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
    await page.close();
    assert.match(text, /needs WebGL/);
  });

  test('sharp on dense screens, and the canvas follows a resize', async () => {
    const { page, problems } = await openPage('', {
      viewport: { width: 400, height: 700, deviceScaleFactor: 2 },
      until: "document.querySelectorAll('.row').length > 0 && window.dvResult.error === null",
    });
    const sizeOf = () => page.$eval('#gl', (c) => {
      const b = c.getBoundingClientRect();
      return [c.width, c.height, Math.round(b.width * devicePixelRatio), Math.round(b.height * devicePixelRatio)];
    });
    await page.waitForFunction(() => document.getElementById('gl').width > 300);
    const dense = await sizeOf();
    assert.deepEqual(dense.slice(0, 2), dense.slice(2));
    await page.setViewport({ width: 320, height: 560, deviceScaleFactor: 3 });
    await page.waitForFunction(() => document.getElementById('gl').width === Math.round(
        document.getElementById('gl').getBoundingClientRect().width * 3));
    const resized = await sizeOf();
    await page.close();
    assert.deepEqual(resized.slice(0, 2), resized.slice(2));
    assert.deepEqual(problems, []);
  });

  test('a picture of your own becomes the next note, in its own shape', async () => {
    const { page, problems } = await openPage('?clock=manual', { until: "document.title === 'ready'" });
    const choose = (kind) => page.evaluate(async (k) => {
      const input = document.getElementById('picture');
      const files = new DataTransfer();
      if (k === 'wide') {
        const c = document.createElement('canvas');
        [c.width, c.height] = [400, 100]; // four times as wide as high; the notes are about five
        c.getContext('2d').fillStyle = '#c03030';
        c.getContext('2d').fillRect(0, 0, 400, 100);
        const blob = await new Promise((done) => c.toBlob(done, 'image/png'));
        files.items.add(new File([blob], 'wide.png', { type: 'image/png' }));
      } else {
        files.items.add(new File(['not a picture'], 'notes.png', { type: 'image/png' }));
      }
      input.files = files.files;
      input.dispatchEvent(new Event('change'));
      await new Promise((done) => setTimeout(done, 100));
      return document.getElementById('status').textContent;
    }, kind);
    assert.match(await choose('broken'), /"notes.png" is not a picture this browser can read/);
    await choose('wide');
    // The controls are hidden at the preview's fixed size, but they work.
    await page.$eval('#scenarios button:nth-child(5)', (b) => b.click()); // partial
    await page.evaluate(() => window.dvStep(2));
    const sheet = mask((await page.evaluate(() => window.dvReadAlpha())).alpha);
    await page.close();
    assert.deepEqual(problems, []);
    let [top, bottom, left, right] = [640, -1, 360, -1];
    sheet.forEach((v, i) => {
      if (!v) return;
      const [x, y] = [i % 360, Math.floor(i / 360)];
      [top, bottom, left, right] = [Math.min(top, y), Math.max(bottom, y), Math.min(left, x), Math.max(right, x)];
    });
    const aspect = (right - left + 1) / (bottom - top + 1);
    assert.ok(Math.abs(aspect - 4) < 0.4, `the sheet is ${right - left + 1} x ${bottom - top + 1}`);
  });

  test('a lost WebGL context comes back with the sheet where it was', async () => {
    const { page, problems } = await openPage('?clock=manual', { until: "document.title === 'ready'" });
    await page.mouse.move(180, 259);
    await page.mouse.down();
    await page.mouse.move(230, 300);
    await page.evaluate(() => window.dvStep(40));
    const before = mask((await page.evaluate(() => window.dvReadAlpha())).alpha);
    await page.evaluate(() => {
      window.dvLose = document.getElementById('gl').getContext('webgl').getExtension('WEBGL_lose_context');
      window.dvLose.loseContext();
    });
    await page.evaluate(() => window.dvStep(3));
    await page.evaluate(() => new Promise((done) => {
      document.getElementById('gl').addEventListener('webglcontextrestored', () => setTimeout(done, 0), { once: true });
      window.dvLose.restoreContext();
    }));
    await page.evaluate(() => window.dvStep(2));
    const back = mask((await page.evaluate(() => window.dvReadAlpha())).alpha);
    const errors = await page.evaluate(() => window.dvResult.glErrors);
    await page.mouse.up();
    await page.close();
    assert.deepEqual(problems, []);
    assert.deepEqual(errors, []);
    // Set up again at the fraction it rested at, over the same row (the set-up draws the
    // rest fraction with the set-up's own crumple, not the drag's, so the folds differ).
    assert.ok(count(before) > 1000);
    const [a, b] = [centroid(before, 360), centroid(back, 360)];
    assert.ok(Math.hypot(a[0] - b[0], a[1] - b[1]) < 10, `the sheet moved from ${a} to ${b}`);
    assert.ok(Math.abs(count(back) - count(before)) < 0.25 * count(before));
  });
});
