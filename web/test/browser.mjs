// Debian's Chromium, headless, rendering WebGL without a GPU through SwiftShader, on a
// fresh profile and without the background traffic it would make on its own.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

/** The Chromium to drive: DV_CHROMIUM, else chromium on PATH. */
export function chromiumPath() {
  if (process.env.DV_CHROMIUM) return process.env.DV_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium not found on PATH (Debian package chromium; or set DV_CHROMIUM)');
  }
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'dv-chromium-'));
  const args = [
    '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--no-first-run',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox; the project's users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // puppeteer adds --headless; its --disable-gpu would leave the page without WebGL.
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
    ignoreDefaultArgs: ['--disable-gpu'], userDataDir: profile, protocolTimeout: 60000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}
