// Plays the page in headless Chromium as a player would, through the DevTools protocol:
// from start-up through the menus into career level 1, a screenshot there that must not
// be blank, then a reload that must find the progress kept.
// Usage: node --experimental-websocket smoke.mjs BUILD_DIR
// Screenshots: BUILD_DIR/shots/level.png, BUILD_DIR/shots/menu_after_reload.png.
// SKYSHIFT_CHROMIUM names the browser; otherwise the first of chromium, chromium-browser,
// google-chrome on PATH.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const build = path.resolve(process.argv[2] ?? 'build-web');
const shots = path.join(build, 'shots');
fs.mkdirSync(shots, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);

function findBrowser() {
  if (process.env.SKYSHIFT_CHROMIUM) return process.env.SKYSHIFT_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const dir of (process.env.PATH ?? '').split(':')) {
      const p = path.join(dir, name);
      if (dir && fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (set SKYSHIFT_CHROMIUM)');
}

// Waits for the first line of a child's output that matches.
function lineFrom(stream, re, what, ms = 30000) {
  return new Promise((resolve, reject) => {
    let buf = '';
    const timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms`)), ms);
    stream.on('data', (d) => {
      buf += d;
      const m = buf.match(re);
      if (m) { clearTimeout(timer); resolve(m); }
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const children = [];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skyshift-chromium-'));
async function cleanUp() {
  for (const c of children) {
    if (c.exitCode !== null || c.signalCode !== null) continue;
    const gone = new Promise((r) => c.once('exit', r));
    c.kill('SIGKILL');
    await Promise.race([gone, sleep(5000)]);
  }
  try { fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 }); } catch {}
}

class Page {
  constructor(ws, session) { this.ws = ws; this.session = session; this.next = 1; this.waiting = new Map(); this.logs = []; this.listeners = []; }
  static async open(wsUrl) {
    const ws = new WebSocket(wsUrl);
    await new Promise((res, rej) => { ws.onopen = res; ws.onerror = () => rej(new Error('DevTools connection failed')); });
    const page = new Page(ws, null);
    ws.onmessage = (m) => page.receive(JSON.parse(m.data));
    const { targetId } = await page.send('Target.createTarget', { url: 'about:blank' }, null);
    const { sessionId } = await page.send('Target.attachToTarget', { targetId, flatten: true }, null);
    page.session = sessionId;
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    return page;
  }
  receive(msg) {
    if (msg.id && this.waiting.has(msg.id)) {
      const { resolve, reject } = this.waiting.get(msg.id);
      this.waiting.delete(msg.id);
      if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
      return;
    }
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.logs.push(text);
      if (process.env.SKYSHIFT_SMOKE_VERBOSE) console.log('page: ' + text);
    }
    if (msg.method === 'Runtime.exceptionThrown') this.logs.push('exception: ' + JSON.stringify(msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text));
  }
  send(method, params = {}, session = this.session) {
    const id = this.next++;
    const msg = { id, method, params };
    if (session) msg.sessionId = session;
    this.ws.send(JSON.stringify(msg));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }
  scene() {
    return this.eval("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('skyshift_scene', 'string', [], []) : ''");
  }
  // Where the object is in the page: the game answers on its canvas, which sits inside it.
  locate(p) {
    return this.eval(`(() => {
      const at = Module.ccall('skyshift_locate', 'string', ['string'], [${JSON.stringify(p)}]);
      if (!at) return '';
      const r = Module.canvas.getBoundingClientRect(), [x, y] = at.split(' ').map(Number);
      return (r.left + x * r.width / Module.canvas.clientWidth) + ' ' + (r.top + y * r.height / Module.canvas.clientHeight);
    })()`);
  }
  async until(what, test, ms) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      // A question asked while the page is between two documents gets an error: ask again.
      if (await test().catch(() => false)) return;
      await sleep(100);
    }
    throw new Error(`timed out after ${ms} ms waiting for ${what}`);
  }
  untilScene(name, ms = 60000) {
    return this.until(`scene "${name}"`, async () => { await this.closeAds(); return (await this.scene()) === name; }, ms);
  }
  untilLog(text, ms = 30000) { return this.until(`log "${text}"`, async () => this.logs.some((l) => l.includes(text)), ms); }
  // A press and release of the left button at the object's place, as a pointer would.
  async clickAt(at) {
    const [x, y] = at.split(' ').map(Number);
    // The pointer moves there first: the game takes a press where the pointer was seen.
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await sleep(100);
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    await sleep(300);
  }
  // The main menu's own cross-promotion window, shown at start: a player closes it.
  async closePromo() {
    await sleep(500);
    if ((await this.locate('CrossPromo/SelfPromo/PromoWindow/OkBtn')) !== '')
      await this.click('CrossPromo/SelfPromo/PromoWindow/OkBtn');
  }
  // A full-screen ad that the game showed: a player closes it with its X.
  async closeAds() {
    for (const line of this.logs) {
      const m = line.match(/AdSandbox: show (\S+) (interstitial|rewarded|video|rewardedVideo)$/);
      if (!m) continue;
      const close = await this.locate(`AdsManager/Ad ${m[1]} ${m[2]}/Close`);
      if (close !== '') {
        if (process.env.SKYSHIFT_SMOKE_VERBOSE) console.log(`smoke: closing the ${m[1]} ${m[2]} ad`);
        await this.clickAt(close);
      }
    }
  }
  async click(p, ms = 20000) {
    let at = '';
    await this.until(`${p} on screen`, async () => {
      await this.closeAds();
      return (at = await this.locate(p)) !== '';
    }, ms);
    if (process.env.SKYSHIFT_SMOKE_VERBOSE) console.log(`smoke: click ${p} at ${at}`);
    await this.clickAt(at);
  }
  async screenshot(name) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const file = path.join(shots, name);
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    // Distinct colours in the picture, counted in the page itself.
    const colours = await this.eval(`new Promise((resolve) => {
      const img = new Image();
      img.onload = () => {
        const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
        const g = c.getContext('2d'); g.drawImage(img, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data, seen = new Set();
        for (let i = 0; i < px.length; i += 4 * 7) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
        resolve(seen.size);
      };
      img.src = 'data:image/png;base64,${data}';
    })`);
    console.log(`smoke: ${file} (${colours} colours)`);
    return colours;
  }
  // Frames the page draws per second, counted over `ms`.
  fps(ms = 5000) {
    return this.eval(`new Promise((resolve) => {
      let n = 0; const t0 = performance.now();
      const tick = () => { n++; if (performance.now() - t0 < ${ms}) requestAnimationFrame(tick); else resolve(n * 1000 / (performance.now() - t0)); };
      requestAnimationFrame(tick);
    })`);
  }
}

async function main() {
  const server = spawn('python3', [path.join(here, 'serve.py'), build, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  children.push(server);
  const [url] = await lineFrom(server.stdout, /http:\/\/127\.0\.0\.1:\d+\//, 'server address');

  const flags = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--autoplay-policy=no-user-gesture-required', '--window-size=1280,800',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium will not start as root otherwise
  const browser = spawn(findBrowser(), [...flags, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  children.push(browser);
  const [, wsUrl] = await lineFrom(browser.stderr, /DevTools listening on (ws:\/\/\S+)/, 'DevTools address');
  const page = await Page.open(wsUrl);
  current = page;

  await page.send('Page.navigate', { url });
  await page.untilScene('Main Menu', 120000);
  const gl = await page.eval("(() => { const g = document.createElement('canvas').getContext('webgl2'); if (!g) return 'none'; const i = g.getExtension('WEBGL_debug_renderer_info'); return g.getParameter(i ? i.UNMASKED_RENDERER_WEBGL : g.RENDERER); })()");
  console.log(`smoke: WebGL2 renderer: ${gl}`);
  if (gl === 'none') throw new Error('this browser has no WebGL2');
  await sleep(1000);
  // First visit: the privacy policy is asked once.
  await page.click('Dialogs/PrivacyPolicy/Box/Accept');
  await page.closePromo();
  // The tutorial unlocks the career; its own journeys play it, so here it counts as
  // done, as in the career journey.
  if (!(await page.eval("Module.ccall('skyshift_setpref', 'number', ['string', 'number'], ['Tutorial', 1])")))
    throw new Error('setpref Tutorial 1 was refused');
  await page.click('Canvas/MainPanel/Next');
  await page.click('Canvas/ModePanel/CareerMode');
  await page.untilScene('Garage');
  await sleep(500);
  await page.click('Canvas/Parts/Wings');
  await page.click('Canvas/Play');
  await page.untilScene('Level Selection');
  await sleep(500);
  await page.click('Canvas/Levels/Level1');
  await page.untilLog('Active Play Button (1-8)');
  await page.click('Canvas/Play');
  await page.untilScene('Game Play', 120000);
  await page.untilLog('CURRENT LEVEL --->>> : 1');
  await sleep(3000);
  const levelFps = await page.fps();
  console.log(`smoke: career level 1 draws ${levelFps.toFixed(1)} frames per second in Chromium (software WebGL)`);
  if ((await page.screenshot('level.png')) < 50) throw new Error('the level screenshot is blank');

  // Everything written so far into the browser's storage, then a reload.
  if (!(await page.eval('Module.saveStore()'))) throw new Error('the store was not saved');
  page.logs = [];
  // The answer to a reload may be lost with the page it leaves.
  await page.send('Page.reload', {}).catch(() => {});
  await page.untilScene('Main Menu', 120000);
  await sleep(2000);
  if ((await page.locate('Dialogs/PrivacyPolicy/Box/Accept')) !== '')
    throw new Error('after the reload the privacy policy is asked again: progress was lost');
  if ((await page.locate('Canvas/MainPanel/Next')) === '') throw new Error('after the reload the main menu is not shown');
  if ((await page.screenshot('menu_after_reload.png')) < 10) throw new Error('the menu screenshot is blank');
  // The career stays open: the stored tutorial is still done.
  await page.closePromo();
  await page.click('Canvas/MainPanel/Next');
  await page.click('Canvas/ModePanel/CareerMode');
  await page.untilScene('Garage', 30000).catch(() => {
    throw new Error('after the reload the career is locked again: progress was lost');
  });
  const errors = page.logs.filter((l) => l.startsWith('exception:'));
  if (errors.length) throw new Error(`the page threw: ${errors.join('; ')}`);
  console.log('smoke: the page played into career level 1 and kept its progress across a reload');
}

let current = null;
main().then(async () => { await cleanUp(); process.exit(0); }, async (e) => {
  console.error(`smoke: FAILED: ${e.message}`);
  if (current) {
    for (const l of current.logs.slice(-15)) console.error('  page: ' + l);
    try { console.error('  status: ' + await current.eval("document.getElementById('status')?.textContent")); } catch {}
    try { await current.screenshot('failure.png'); } catch {}
  }
  await cleanUp();
  process.exit(1);
});
