// The page in headless Chromium (and Firefox for the paced rate): the frame rate its title
// reports uncapped (no frame-rate limit, no vsync) and paced by requestAnimationFrame at
// 640x480 and 1920x1080; the processor time per frame of the browser's processes (from
// /proc, all threads) and of the page's main thread; the processor time of a hidden page; the
// time from the address to the help box and from OK to the first frame. Prints one
// "name value" line per figure.
// Usage: node bench/web_fps.mjs SITE_DIR [SECONDS]   (default 5)
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

import {serveSite} from '../scripts/serve.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const site = await serveSite(path.resolve(process.argv[2]));
const span = Number(process.argv[3] || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const rate = /^Emberlet - ([0-9.e+]+) fps$/;
const ticks = 100; // clock ticks a second of /proc's times

// The processor time (s) of a process and all its descendants, by kind of Chromium process.
function processTimes(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(
          {pid: Number(name), time: (Number(fields[11]) + Number(fields[12])) / ticks});
    } catch {
      // gone meanwhile
    }
  }
  const totals = {all: 0};
  const walk = (pid, time) => {
    let kind = 'browser';
    try {
      const m = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (m) kind = m[1];
    } catch {
      // gone
    }
    totals[kind] = (totals[kind] || 0) + time;
    totals.all += time;
    for (const child of children.get(pid) || []) walk(child.pid, child.time);
  };
  const own = fs.readFileSync(`/proc/${root}/stat`, 'utf8');
  const fields = own.slice(own.lastIndexOf(')') + 2).split(' ');
  walk(root, (Number(fields[11]) + Number(fields[12])) / ticks);
  return totals;
}

async function launch(browserName, extra = []) {
  if (browserName === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      headless: true,
      executablePath: '/usr/bin/firefox-esr',
      env: {...process.env}
    });
  }
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra];
  if (process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch(
      {executablePath: '/usr/bin/chromium', headless: true, args, protocolTimeout: 120000});
}

// Opens the page at that size, answers OK, lets the fire settle, and measures `span` seconds.
async function measure(browser, name, width, height, withProcesses) {
  const page = await browser.newPage();
  await page.setViewport({width, height});
  const asked = Date.now();
  await page.goto(site.url);
  await page.waitForSelector('dialog[open]', {timeout: 30000});
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.emberletFirstFrameAt !== undefined, {timeout: 30000});
  const times = await page.evaluate(() => {
    const {emberletBoxShownAt: box, emberletAnsweredAt: ok, emberletFirstFrameAt: first} = window;
    return {origin: performance.timeOrigin, box, ok, first};
  });
  await sleep(5000); // flames live 3 s: from here on their count is steady
  const pid = browser.process().pid;
  const before = withProcesses ? processTimes(pid) : null;
  const metrics = withProcesses ? await page.metrics() : null;
  const frames = await page.evaluate(() => window.emberletFrames);
  const rates = [];
  for (let i = 0; i < span; ++i) {
    await sleep(1000);
    const m = rate.exec(await page.title());
    if (m) rates.push(Number(m[1]));
  }
  const drawn = (await page.evaluate(() => window.emberletFrames)) - frames;
  const mean = rates.reduce((a, b) => a + b, 0) / rates.length;
  console.log(`${name}_fps ${mean.toFixed(1)}`);
  if (withProcesses) {
    const after = processTimes(pid);
    const later = await page.metrics();
    const perFrame = (kind) =>
        (((after[kind] || 0) - (before[kind] || 0)) * 1000 / drawn).toFixed(2);
    console.log(`${name}_cpu_ms_per_frame ${perFrame('all')}`);
    console.log(`${name}_gpu_process_cpu_ms_per_frame ${perFrame('gpu-process')}`);
    console.log(`${name}_renderer_cpu_ms_per_frame ${perFrame('renderer')}`);
    const taskMs = ((later.TaskDuration - metrics.TaskDuration) * 1000 / drawn).toFixed(2);
    console.log(`${name}_page_task_ms_per_frame ${taskMs}`);
    console.log(`${name}_address_to_help_box_ms ${(times.origin + times.box - asked).toFixed(0)}`);
    console.log(`${name}_ok_to_first_frame_ms ${(times.first - times.ok).toFixed(1)}`);
  }
  return page;
}

let browser = await launch('chromium', ['--disable-frame-rate-limit', '--disable-gpu-vsync']);
await (await measure(browser, 'chromium_uncapped_640x480', 640, 480, true)).close();
await browser.close();

browser = await launch('chromium');
await (await measure(browser, 'chromium_paced_640x480', 640, 480, true)).close();
const page = await measure(browser, 'chromium_paced_1920x1080', 1920, 1080, true);
// Hidden behind another tab: the browser's processor time over the span.
const other = await browser.newPage();
await other.bringToFront();
await sleep(1000);
const hiddenBefore = processTimes(browser.process().pid);
const hiddenFrames = await page.evaluate(() => window.emberletFrames);
await sleep(span * 1000);
const hiddenAfter = processTimes(browser.process().pid);
const hiddenDrawn = (await page.evaluate(() => window.emberletFrames)) - hiddenFrames;
const percentOfSpan = (kind) =>
    (((hiddenAfter[kind] || 0) - (hiddenBefore[kind] || 0)) * 100 / span).toFixed(2);
console.log(`chromium_hidden_frames ${hiddenDrawn}`);
console.log(`chromium_hidden_renderer_cpu_percent ${percentOfSpan('renderer')}`);
console.log(`chromium_hidden_all_cpu_percent ${percentOfSpan('all')}`);
await browser.close();

if (process.env.DISPLAY) {
  browser = await launch('firefox');
  await measure(browser, 'firefox_paced_640x480', 640, 480, false);
  await browser.close();
}
site.server.close();
