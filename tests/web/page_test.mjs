// The page in a real browser, headless: Chromium over its DevTools protocol, Firefox over
// WebDriver BiDi, both driven by puppeteer-core with the system's browser. Each case runs in
// a fresh browser context on a site served from 127.0.0.1; the pictures each case saw go to
// the artifacts folder.
// Usage: node page_test.mjs --browser chromium|firefox --site DIR --view-points EXE
//        --render-frame EXE --artifacts DIR [--only CASE,...]
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {serveSite} from '../../scripts/serve.mjs';

import {brightest, decodePng, meanDifference, pixel, rmse} from './png.mjs';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) {
  options[process.argv[i].slice(2)] = process.argv[i + 1];
}
const browserName = options.browser || 'chromium';
const artifacts = path.resolve(options.artifacts || 'artifacts', browserName);
fs.mkdirSync(artifacts, {recursive: true});

const helpText =
    ' "  " : rotate/stop camera\n ENTER : stop fire animation\n ESC : put water on the fire\n' +
    '\nEnjoy it :-)        Tamsk / Drevok\n';
// Frame 300 under the fixed clock against emberlet-render-frame's (Mesa's llvmpipe): the
// browsers' rasterisers differ from Mesa's in the last bit of a blend, and the quads of the
// logs are split into triangles along their own diagonals.
const FrameTolerance = 0.01;
const titleRate = /^Emberlet - ([0-9.e+]+) fps$/;

// axe-core, the accessibility checker, put into the page by the driver (no policy applies).
const axeSource =
    fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}
// A fraction as a percentage, for the messages.
const percent = (fraction, digits = 1) => (fraction * 100).toFixed(digits);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function withTimeout(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Failure(`${what}: nothing after ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// ---- the browser ----
let xvfb = null;
let display = null;
function startXvfb() {
  return new Promise((resolve, reject) => {
    xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                 {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
    setTimeout(() => reject(new Error('Xvfb gave no display in 10 s')), 10000);
  });
}

// The browser of the run; {webgl: false} one with WebGL turned off, as a user or a policy can.
async function launch({webgl = true} = {}) {
  const common = {headless: true, timeout: 60000, protocolTimeout: 90000};
  if (browserName === 'firefox') {
    // Headless Firefox has WebGL only with an X server to draw on.
    display = display || await startXvfb();
    return puppeteer.launch({
      ...common,
      browser: 'firefox',
      executablePath: process.env.EMBERLET_FIREFOX || '/usr/bin/firefox-esr',
      extraPrefsFirefox: webgl ? {} : {'webgl.disabled': true},
      env: {...process.env, DISPLAY: display}
    });
  }
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (!webgl) args.push('--disable-webgl');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch(
      {...common, executablePath: process.env.EMBERLET_CHROMIUM || '/usr/bin/chromium', args});
}

// ---- the page ----
async function openPage(context, query = '', viewport = null, preload = null, url = null) {
  const page = await context.newPage();
  page.messages = [];
  page.on('console', (m) => page.messages.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.messages.push(`page error: ${e.message}`));
  await page.setViewport(viewport || {width: 640, height: 480});
  if (preload) await page.evaluateOnNewDocument(preload);
  await page.goto(url || site.url + query, {waitUntil: 'load'});
  return page;
}

async function waitForBox(page) {
  await page.waitForSelector('dialog[open]', {timeout: 20000});
  return page.$eval(
      'dialog',
      (box) => ({
        caption: box.querySelector('.caption').textContent,
        text: box.querySelector('.text').textContent,
        buttons:
            [...box.querySelectorAll('button')].filter((b) => !b.hidden).map((b) => b.textContent),
        font: getComputedStyle(box.querySelector('.text')).fontFamily
      }));
}

const attribute = (page, name) =>
    page.evaluate((n) => document.documentElement.getAttribute(n), name);

// The run's end as the page shows it; the status is the program's, null when it never ran.
async function waitForEnd(page, seconds) {
  await page
      .waitForFunction(() => document.documentElement.hasAttribute('data-ended'),
                       {timeout: seconds * 1000, polling: 100})
      .catch(async () => {
        const state = await page.evaluate(
            () => `${window.emberletFrames || 0} frames drawn, the title "${document.title}"`);
        throw new Failure(`no end after ${seconds} s: ${state}`);
      });
  return {
    status: await attribute(page, 'data-exit-status'),
    line: await page.$eval('#ended', (e) => (e.hidden ? '' : e.querySelector('.line').textContent))
  };
}

async function waitForRate(page) {
  await page.waitForFunction((pattern) => new RegExp(pattern).test(document.title),
                             {timeout: 10000, polling: 50}, titleRate.source);
  return Number(titleRate.exec(await page.title())[1]);
}

// The next frame the program draws, as the browser is about to show it.
async function grab(page, name) {
  const next = page.evaluate(() => {
    window.emberletTest = window.emberletTest || {};
    return new Promise((resolve) => {
      window.emberletTest.grab = resolve;
    });
  });
  const url = await withTimeout(next, 20000, `the frame for ${name}`);
  const png = Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  fs.writeFileSync(path.join(artifacts, `${name}.png`), png);
  return decodePng(png);
}

// Where the view puts the ends of the logs and the flames, for a client area of that size.
function viewPoints(width, height) {
  const out = execFileSync(options['view-points'], [`${width}x${height}`], {encoding: 'utf8'});
  return out.trim().split('\n').map((line) => {
    const [name, x, y] = line.split(/\s+/);
    return {name, x: +x, y: +y};
  });
}

// Wood where the view puts both ends of every log and bright flames above the fire, as the
// desktop tests check the program's window.
function fireInPlace(image, label) {
  for (const {name, x, y} of viewPoints(image.width, image.height)) {
    if (name === 'flames') {
      const [r, g, b] = brightest(image, x, y, 10);
      check(r >= 200 && g >= 100,
            `${label}: no bright flames above the fire (${x} ${y}): ${r} ${g} ${b}`);
    } else if (/^log/.test(name)) {
      const [r, g, b] = pixel(image, x, y);
      check(r > 10 && r >= g && g >= b, `${label}: no log at ${name} (${x} ${y}): ${r} ${g} ${b}`);
    }
  }
}

// The touch bar as the browser draws it: its box and computed style, once it is drawn (or
// not), within 5 s.
const touchView = {
  width: 640,
  height: 480,
  hasTouch: true,
  isMobile: true
};
async function waitForBar(page, drawn, when = '') {
  const state = () => page.$eval('#touch', (bar) => {
    const box = bar.getBoundingClientRect(), style = getComputedStyle(bar);
    return {
      display: style.display,
      visibility: style.visibility,
      opacity: Number(style.opacity),
      width: box.width,
      height: box.height,
      top: box.top,
      bottom: box.bottom
    };
  });
  const isDrawn = (s) =>
      s.display !== 'none' && s.visibility !== 'hidden' && s.width > 0 && s.height > 0;
  let now = await state();
  for (const started = Date.now(); isDrawn(now) !== drawn && Date.now() - started < 5000;) {
    await sleep(100);
    now = await state();
  }
  check(
      isDrawn(now) === drawn,
      `${when || 'the bar'}: the touch bar is ${drawn ? 'not ' : ''}drawn: ${JSON.stringify(now)}`);
  return now;
}

async function startFire(page) {
  await waitForBox(page);
  await page.keyboard.press('Enter');
  await waitForRate(page);
}

// ---- the cases ----
const cases = {
  // The help box's exact text in a monospace font; Cancel (by its button and by ESC) ends the
  // run with status 0 before any frame, and the page says so.
  async help_cancel(context) {
    for (const answer of ['button', 'Escape']) {
      const page = await openPage(context);
      const box = await waitForBox(page);
      check(box.caption === 'Emberlet', `the box's caption is "${box.caption}"`);
      check(box.text === helpText, `the box's text is ${JSON.stringify(box.text)}`);
      check(box.buttons.join() === 'OK,Cancel', `the box's buttons are ${box.buttons}`);
      check(/mono/i.test(box.font), `the help text's font is ${box.font}`);
      if (answer === 'button') {
        await page.click('dialog .cancel');
      } else {
        await page.keyboard.press('Escape');
      }
      const end = await waitForEnd(page, 10);
      check(end.status === '0', `Cancel (${answer}) ended with status ${end.status}`);
      check(end.line === 'The fire was not lit.',
            `after Cancel (${answer}) the end line reads "${end.line}"`);
      check(await page.evaluate(() => window.emberletFrames === undefined),
            'frames were drawn after Cancel');
      await page.close();
    }
  },

  // The help box from the keyboard, as every dialog works: OK has the focus as it opens, the
  // focus is drawn, Tab moves it to Cancel, ENTER and SPACE press the focused button, ESC is
  // Cancel wherever the focus is.
  async box_keys(context) {
    const focused = (page) => page.evaluate(() => {
      const e = document.activeElement, style = getComputedStyle(e);
      return {
        name: e.className || e.tagName,
        outline: style.outlineStyle,
        width: parseFloat(style.outlineWidth)
      };
    });
    const table = [
      {keys: [], lit: true},
      {keys: ['Enter'], lit: true},
      {keys: [' '], lit: true},
      {keys: ['Tab', 'Enter'], lit: false},
      {keys: ['Tab', ' '], lit: false},
      {keys: ['Tab', 'Escape'], lit: false},
    ];
    for (const row of table) {
      const keys = row.keys.map((k) => (k === ' ' ? 'Space' : k));
      const what = keys.length ? keys.join(' then ') : 'OK by its button';
      const page = await openPage(context);
      await waitForBox(page);
      const first = await focused(page);
      check(first.name === 'ok', `as the box opens the focus is on ${first.name}`);
      check(first.outline !== 'none' && first.width >= 1,
            `the focus on OK is not drawn: ${JSON.stringify(first)}`);
      for (const key of row.keys) {
        await page.keyboard.press(key);
        if (key === 'Tab') {
          const now = await focused(page);
          check(now.name === 'cancel', `after Tab the focus is on ${now.name}`);
          check(now.outline !== 'none' && now.width >= 1,
                `the focus on Cancel is not drawn: ${JSON.stringify(now)}`);
        }
      }
      if (!row.keys.length) await page.click('dialog .ok');
      if (row.lit) {
        check((await waitForRate(page)) > 0, `${what}: no fire`);
      } else {
        const end = await waitForEnd(page, 10).catch((e) => {
          throw new Failure(`${what}: ${e.message}`);
        });
        check(end.status === '0' && end.line === 'The fire was not lit.',
              `${what}: the run ended with status ${end.status}, "${end.line}"`);
        check(await page.evaluate(() => window.emberletFrames === undefined),
              `${what}: frames were drawn`);
      }
      await page.close();
    }
  },

  // OK lights the fire where the view puts it; the title gives the rate; ENTER holds the
  // picture, SPACE turns it, ESC puts the fire out and the run ends with status 0.
  async run(context) {
    const page = await openPage(context);
    await waitForBox(page);
    await page.click('dialog .ok');
    const rate = await waitForRate(page);
    check(rate > 5, `the title's rate is ${rate}`);
    await sleep(2000);
    const fire = await grab(page, 'run_fire');
    check(fire.width === 640 && fire.height === 480, `the canvas is ${fire.width}x${fire.height}`);
    fireInPlace(fire, 'after OK');
    check(pixel(fire, 2, 2).every((c) => c <= 8),
          `the top left corner is not black: ${pixel(fire, 2, 2)}`);

    await page.keyboard.press('Enter');
    await sleep(300);
    const paused = await grab(page, 'run_paused');
    await sleep(400);
    const pausedLater = await grab(page, 'run_paused_later');
    check(meanDifference(paused, pausedLater) === 0, 'the picture moved after ENTER');

    await page.keyboard.press(' ');
    await sleep(500);
    const turning = await grab(page, 'run_turning');
    await sleep(400);
    const turned = await grab(page, 'run_turned');
    check(meanDifference(turning, turned) > 0.001, 'the view did not turn after SPACE');

    await page.keyboard.press('Enter'); // the fire goes out only while it burns
    await page.keyboard.press('Escape');
    const end = await waitForEnd(page, 20);
    check(end.status === '0', `the fire out ended with status ${end.status}`);
    check(end.line === 'The fire is out.', `the end line reads "${end.line}"`);
  },

  // ?fps=30 caps the rate the title shows.
  async fps_cap(context) {
    const page = await openPage(context, '?fps=30');
    await startFire(page);
    const rates = [];
    for (let i = 0; i < 4; ++i) {
      await sleep(1000);
      const match = titleRate.exec(await page.title());
      if (match) rates.push(Number(match[1]));
    }
    const mean = rates.reduce((a, b) => a + b, 0) / rates.length;
    console.log(`  ?fps=30: title rates ${rates.join(' ')}`);
    check(mean > 20 && mean < 31, `with ?fps=30 the title read ${rates.join(', ')}`);
  },

  // ?fullscreen fills the screen with the canvas as OK is pressed; F11 leaves and enters it
  // again, and the canvas follows the page's size each time (headless Chromium keeps the size
  // the test set, Firefox takes its screen's).
  async fullscreen(context) {
    const page = await openPage(context, '?fullscreen');
    await startFire(page);
    const state = () => page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return {
        element: document.fullscreenElement && document.fullscreenElement.id,
        canvas: `${canvas.width}x${canvas.height}`,
        page: `${innerWidth * devicePixelRatio}x${innerHeight * devicePixelRatio}`
      };
    });
    const wait = (want) => page.waitForFunction((w) => (document.fullscreenElement !== null) === w,
                                                {timeout: 5000, polling: 50}, want);
    await wait(true).catch(() => {});
    let now = await state();
    check(now.element === 'canvas',
          `after OK with ?fullscreen the fullscreen element is ${now.element}`);
    await sleep(500);
    now = await state();
    check(now.canvas === now.page,
          `in fullscreen the canvas is ${now.canvas}, the page ${now.page}`);
    console.log(`  fullscreen: the canvas ${now.canvas}`);
    await page.keyboard.press('F11');
    await wait(false).catch(() => {});
    await sleep(500);
    now = await state();
    check(now.element === null && now.canvas === '640x480', `after F11: ${JSON.stringify(now)}`);
    await page.keyboard.press('F11');
    await wait(true).catch(() => {});
    check((await state()).element === 'canvas', 'F11 did not bring fullscreen back');
    // F11 held: the key's repeats (KeyboardEvent.repeat) switch nothing more.
    await page.keyboard.down('F11');
    await wait(false).catch(() => {});
    await page.keyboard.down('F11');
    await page.keyboard.down('F11');
    await page.keyboard.up('F11');
    await sleep(500);
    check((await state()).element === null, 'a held F11 switched again as it repeated');
  },

  // Options in the address that end the run before the help box: a wrong one with status 2
  // and its line on the page's standard error, the screen saver's options as unknown ones,
  // --help and --version with their text in the console and status 0.
  async address_options(context) {
    const table = [
      {query: '?fps=0', status: '2', errors: /--fps takes frames a second from 1 to 1000, not '0'/},
      {query: '?root', status: '2', errors: /unrecognized option '--root'/},
      {query: '?window-id=7', status: '2', errors: /unrecognized option '--window-id/},
      {
        query: '?help',
        status: '0',
        console: /Usage: emberlet[^]*screen saver's options are not offered/,
        line: "The answer is in the browser's console."
      },
      {query: '?version', status: '0', console: /emberlet \d+\.\d+\.\d+/},
      // The address is read whole, however long: a value past a kilobyte, a word past the 15th.
      {
        query: `?fps=${'0'.repeat(1015)}3000`,
        status: '2',
        errors: /--fps takes frames a second from 1 to 1000, not '0{1015}3000'/
      },
      {
        query: `?${'fullscreen&'.repeat(15)}fps=abc`,
        status: '2',
        errors: /--fps takes frames a second from 1 to 1000, not 'abc'/
      },
    ];
    for (const row of table) {
      const page = await openPage(context, row.query);
      const end = await waitForEnd(page, 10).catch((e) => {
        throw new Failure(`${row.query.slice(0, 40)}…: ${e.message}`);
      });
      check(end.status === row.status, `${row.query.slice(0, 40)} ended with status ${end.status}`);
      const errors = (await attribute(page, 'data-stderr')) || '';
      if (row.errors) {
        check(row.errors.test(errors), `${row.query}: the page's error lines: ${errors}`);
      }
      if (row.console) {
        const messages = page.messages.join('\n');
        check(row.console.test(messages), `${row.query}: the console: ${messages}`);
      }
      if (row.line) check(end.line === row.line, `${row.query}: the end line reads "${end.line}"`);
      check(!(await page.$('dialog[open]')), `${row.query}: the help box opened`);
      await page.close();
    }
  },

  // The end line's button: after a wrong address or an answer in the console it offers the
  // fire with no options, and starts it so; after a run it starts the fire again with the
  // address's options.
  async start_again(context) {
    const table = [
      {query: '?fps=0', button: 'Start with no options', then: ''},
      {query: '?help', button: 'Start with no options', then: ''},
      {query: '?fps=30', run: true, button: 'Start again', then: '?fps=30'},
    ];
    for (const row of table) {
      const page = await openPage(context, row.query);
      if (row.run) {
        await startFire(page);
        await page.keyboard.press('Escape');
      }
      await waitForEnd(page, 20);
      const button = await page.$eval('#again', (b) => b.textContent);
      check(button === row.button, `${row.query}: the end line's button reads "${button}"`);
      await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#again')]);
      const now = new URL(page.url());
      check(now.search === row.then, `${row.query}: the button went to "${now.search}"`);
      const box = await waitForBox(page).catch(() => null);
      check(box && box.caption === 'Emberlet', `${row.query}: no help box after the button`);
      await page.close();
    }
  },

  // The canvas follows the page's size and its pixel ratio; the view volume follows it.
  async resize(context) {
    const page = await openPage(context);
    await startFire(page);
    for (const viewport of [{width: 800, height: 400}, {width: 300, height: 500},
                            {width: 400, height: 300, deviceScaleFactor: 2}]) {
      await page.setViewport(viewport);
      await sleep(1500);
      const label =
          `resized_${viewport.width}x${viewport.height}x${viewport.deviceScaleFactor || 1}`;
      const image = await grab(page, label);
      const scale = viewport.deviceScaleFactor || 1;
      check(image.width === viewport.width * scale && image.height === viewport.height * scale,
            `${label}: the canvas is ${image.width}x${image.height}`);
      fireInPlace(image, label);
    }
  },

  // A hidden page draws no frame; shown again, it draws on.
  async hidden(context, browser) {
    const page = await openPage(context);
    await startFire(page);
    const other = await context.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    if (hidden !== 'hidden') return `the page stays "${hidden}" behind another tab in this browser`;
    await sleep(500);
    const before = await page.evaluate(() => window.emberletFrames);
    const cpu = browserName === 'chromium' ? await page.metrics() : null;
    await sleep(3000);
    const after = await page.evaluate(() => window.emberletFrames);
    if (cpu) {
      const later = await page.metrics();
      const ms = ((later.TaskDuration - cpu.TaskDuration) * 1000).toFixed(1);
      console.log(`  hidden for 3 s: ${after - before} frames, ${ms} ms of the page's tasks`);
    }
    check(after === before, `${after - before} frames were drawn while the page was hidden`);
    await page.bringToFront();
    await sleep(1000);
    const shown = await page.evaluate(() => window.emberletFrames);
    check(shown > after + 10, `only ${shown - after} frames after the page was shown again`);
    void browser;
  },

  // Shown again after a hidden time longer than a flame's life, the fire comes back as it was
  // left: the first frame differs from the one before no more than two frames of the steady
  // fire a few seconds apart do, where the flames owed for the whole time came as one puff.
  async unseen_return(context) {
    const page = await openPage(context);
    await startFire(page);
    await sleep(3000);
    const steady = await grab(page, 'unseen_steady');
    await sleep(2000);
    const before = await grab(page, 'unseen_before');
    const other = await context.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    if (hidden !== 'hidden') return `the page stays "${hidden}" behind another tab in this browser`;
    await sleep(4000);
    const first = grab(page, 'unseen_after'); // the first frame drawn once the page is shown
    await sleep(200);
    await page.bringToFront();
    const after = await first;
    const yardstick = rmse(steady, before), back = rmse(before, after);
    console.log(`  hidden for 4 s: the first frame ${percent(back)} % RMSE from the one before; ` +
                `two steady frames 2 s apart ${percent(yardstick)} %`);
    check(back <= 1.5 * yardstick + 0.01,
          `the fire came back ${percent(back)} % RMSE from the frame before ` +
              `(steady: ${percent(yardstick)} %)`);
  },

  // A lost WebGL context (WEBGL_lose_context, as a GPU reset loses it) draws no frame and the
  // title claims none; restored, the fire is drawn again where it was, with its state.
  async context_lost(context) {
    const page = await openPage(context);
    await startFire(page);
    await sleep(1000);
    const before = await grab(page, 'lost_before');
    fireInPlace(before, 'before the loss');
    await page.evaluate(() => {
      window.loseContext =
          document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await sleep(500);
    const framesThen = await page.evaluate(() => window.emberletFrames);
    await sleep(1500);
    const lost =
        await page.evaluate(() => ({frames: window.emberletFrames, title: document.title}));
    check(!titleRate.test(lost.title), `while the context is lost the title reads "${lost.title}"`);
    check(lost.frames === framesThen,
          `${lost.frames - framesThen} frames were drawn while the context was lost`);
    await page.evaluate(() => window.loseContext.restoreContext());
    await sleep(1500);
    const again = await page.evaluate(() => window.emberletFrames);
    check(again > lost.frames + 10,
          `only ${again - lost.frames} frames after the context was restored`);
    check((await waitForRate(page)) > 5, 'no rate in the title after the restore');
    // The state set again: flames blended over the logs, the logs' faces culled as before. Two
    // pictures of a steady fire differ by about 5 % RMSE; without the blending and culling, by
    // more than 25 %.
    await sleep(2000);
    const restored = await grab(page, 'lost_restored');
    fireInPlace(restored, 'after the context was restored');
    check(pixel(restored, 2, 2).every((c) => c <= 8),
          `after the restore the corner is ${pixel(restored, 2, 2)}`);
    const difference = rmse(restored, before);
    console.log(`  the restored fire: ${percent(difference)} % RMSE from the one before the loss`);
    check(difference < 0.09,
          `the restored fire is ${percent(difference)} % RMSE from the one before`);
  },

  // After the first visit the service worker's copy starts the fire with the server gone.
  async offline(context) {
    const page = await openPage(context);
    await page.waitForFunction(
        () => navigator.serviceWorker && navigator.serviceWorker.controller !== null ||
            navigator.serviceWorker.ready.then(() => true),
        {timeout: 20000});
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(500);
    site.setOffline(true);
    try {
      const before = site.state.requests.length;
      await page.close();
      const again = await openPage(context); // the second visit, in a new tab
      await startFire(again);
      await sleep(1000);
      fireInPlace(await grab(again, 'offline_fire'), 'offline');
      // The browser itself may still look for a newer worker, or for a favicon.
      const asked = site.state.requests.slice(before).filter(
          (url) => !/^\/(service-worker\.js|favicon\.ico)(\?|$)/.test(url));
      check(asked.length === 0, `the page asked the server for ${asked.join(' ')}`);
    } finally {
      site.setOffline(false);
    }
  },

  // Two copies of the site on one origin, /emberlet/ and /b/ (another build: its worker's cache
  // has another name), each visited once: each keeps its own offline copy, and both start
  // with the server gone.
  async two_copies(context) {
    const top = fs.mkdtempSync(path.join(os.tmpdir(), 'emberlet-copies-'));
    fs.cpSync(path.resolve(options.site), path.join(top, 'emberlet'), {recursive: true});
    fs.cpSync(path.resolve(options.site), path.join(top, 'b'), {recursive: true});
    const worker = path.join(top, 'b', 'service-worker.js');
    const text = fs.readFileSync(worker, 'utf8');
    const another =
        text.replace(/-([0-9a-f]{12})';/, (_, hash) => `-${[...hash].reverse().join('')}';`);
    check(another !== text, 'the worker names no cache for the build');
    fs.writeFileSync(worker, another);
    const both = await serveSite(top);
    try {
      for (const copy of ['emberlet/', 'b/']) {
        const page = await openPage(context, '', undefined, null, both.url + copy);
        await withTimeout(page.evaluate(() => navigator.serviceWorker.ready.then(() => true)),
                          20000, `the worker of /${copy}`);
        await sleep(500);
        await page.close();
      }
      both.setOffline(true);
      for (const copy of ['emberlet/', 'b/']) {
        const page = await openPage(context, '', undefined, null, both.url + copy).catch((e) => {
          throw new Failure(`/${copy} offline: ${e.message}`);
        });
        await startFire(page);
        fireInPlace(await grab(page, `two_copies_${copy.slice(0, -1)}`), `/${copy} offline`);
        await page.close();
      }
    } finally {
      both.server.close();
      fs.rmSync(top, {recursive: true, force: true});
    }
  },

  // The page's own Content-Security-Policy is in force (an inline script is refused and
  // reported), and a whole run, from the help box to the end, breaks none of it.
  async content_policy(context) {
    const page = await openPage(context, '', undefined, () => {
      window.violations = [];
      document.addEventListener(
          'securitypolicyviolation',
          (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
    });
    const policy = await page.evaluate(() => {
      const meta = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
      return meta ? meta.content : '';
    });
    for (const directive of ["default-src 'self'", "script-src 'self' 'wasm-unsafe-eval'",
                             "object-src 'none'", "base-uri 'none'"]) {
      check(policy.split(/\s*;\s*/).includes(directive),
            `the page's policy "${policy}" lacks ${directive}`);
    }
    await startFire(page);
    await sleep(1000);
    fireInPlace(await grab(page, 'content_policy_fire'), 'under the policy');
    await page.keyboard.press('Escape');
    const end = await waitForEnd(page, 20);
    check(end.line === 'The fire is out.', `under the policy the end line reads "${end.line}"`);
    const during = await page.evaluate(() => window.violations.slice());
    check(during.length === 0, `the run broke the policy: ${during.join('; ')}`);
    const inline = await page.evaluate(async () => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true;';
      document.body.appendChild(script);
      await new Promise((resolve) => setTimeout(resolve, 200));
      return {ran: window.inlineRan === true, reported: window.violations.slice()};
    });
    check(!inline.ran, 'an inline script ran: the policy is not in force');
    check(inline.reported.some((v) => /^script-src/.test(v)),
          `the refused script was not reported: ${inline.reported}`);
  },

  // axe-core finds nothing in the page at the help box, while the fire burns (with a mouse and
  // on touch) and at the end: every part of it within a landmark, among the rest.
  async accessibility(context) {
    const audit = async (page, when) => {
      await page.evaluate(axeSource);
      const found = await page.evaluate(async () => {
        const {violations} = await window.axe.run(document);
        return violations.map((v) => {
          const where = v.nodes.map((n) => n.target.join(' ')).join(', ');
          return `${v.id} (${v.impact}): ${where}`;
        });
      });
      check(found.length === 0, `${when}: axe-core reports ${found.join('; ')}`);
    };
    for (const viewport of [undefined, touchView]) {
      const how = viewport ? 'on touch' : 'with a mouse';
      const page = await openPage(context, '', viewport);
      await waitForBox(page);
      await audit(page, `at the help box, ${how}`);
      await page.keyboard.press('Enter');
      await waitForRate(page);
      if (viewport) {
        await page.touchscreen.tap(320, 100);
        await waitForBar(page, true);
      }
      await audit(page, `while the fire burns, ${how}`);
      await page.keyboard.press('Escape');
      await waitForEnd(page, 20);
      await audit(page, `at the end, ${how}`);
      await page.close();
    }
  },

  // The manifest the page links names the program and icons the server has, for installing.
  async manifest(context) {
    const page = await openPage(context);
    const found = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const icons = [];
      for (const icon of manifest.icons) {
        const response = await fetch(new URL(icon.src, link.href));
        icons.push(
            `${icon.src} ${icon.sizes} ${response.status} ${response.headers.get('content-type')}`);
      }
      return {name: manifest.name, display: manifest.display, start: manifest.start_url, icons};
    });
    check(found.name === 'Emberlet' && found.start === './',
          `the manifest: ${JSON.stringify(found)}`);
    check(found.icons.some((i) => / any 200 image\/svg\+xml$/.test(i)) &&
              found.icons.some((i) => / 192x192 200 image\/png$/.test(i)),
          `the icons: ${found.icons.join('; ')}`);
  },

  // On a touch screen the bar's three buttons give the three commands.
  async touch(context) {
    const page = await openPage(context, '', touchView);
    await waitForBox(page);
    await page.tap('dialog .ok');
    await waitForRate(page);
    await page.touchscreen.tap(320, 100);
    await waitForBar(page, true);
    await page.tap('#touch [data-code="13"]');
    await sleep(300);
    const paused = await grab(page, 'touch_paused');
    await sleep(400);
    check(meanDifference(paused, await grab(page, 'touch_paused_later')) === 0,
          'Pause did not hold the picture');
    await page.tap('#touch [data-code="32"]');
    await sleep(500);
    const turning = await grab(page, 'touch_turning');
    await sleep(400);
    check(meanDifference(turning, await grab(page, 'touch_turned')) > 0.001,
          'Turn did not turn the view');
    await page.tap('#touch [data-code="13"]');
    await page.tap('#touch [data-code="27"]');
    const end = await waitForEnd(page, 20);
    check(end.status === '0', `Water ended with status ${end.status}`);
  },

  // The touch bar is drawn only on a touch screen and only while the fire burns: not with a
  // mouse alone, not over the help box, not at the end or after a wrong address. On touch it
  // fades after a few seconds untouched and a touch brings it back. What is checked is what
  // the browser draws: the bar's box and its computed style.
  async touch_bar(context) {
    const mouse = await openPage(context);
    await waitForBox(mouse);
    await waitForBar(mouse, false, 'over the help box, with a mouse');
    await mouse.click('dialog .ok');
    await waitForRate(mouse);
    await mouse.mouse.click(320, 100);
    await sleep(500);
    await waitForBar(mouse, false, 'while the fire burns, with a mouse');
    await mouse.keyboard.press('Escape');
    await waitForEnd(mouse, 20);
    await waitForBar(mouse, false, 'at the end, with a mouse');
    await mouse.keyboard.press('Tab');
    const first =
        await mouse.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    check(first === 'again', `at the end Tab goes first to ${first}, not to "Start again"`);
    await mouse.close();

    const touch = await openPage(context, '', touchView);
    await waitForBox(touch);
    await waitForBar(touch, false, 'over the help box, on touch');
    await touch.tap('dialog .ok');
    await waitForRate(touch);
    // Where the browser takes the screen for one without a mouse (Chromium's touch emulation),
    // the bar comes with the fire.
    if (await touch.evaluate(() => navigator.maxTouchPoints > 0 &&
                                 !matchMedia('(any-pointer: fine)').matches)) {
      await waitForBar(touch, true, 'as the fire is lit on a screen with touch alone');
    }
    await touch.touchscreen.tap(320, 100);
    const shown = await waitForBar(touch, true, 'after a touch on the fire');
    check(
        shown.bottom <= touchView.height && shown.top > touchView.height / 2 && shown.opacity > 0.8,
        `the bar is not at the bottom in full: ${JSON.stringify(shown)}`);
    await sleep(5500);
    const faded = await waitForBar(touch, true, 'untouched for 5 s');
    check(faded.opacity < 0.3, `untouched for 5 s the bar's opacity is ${faded.opacity}`);
    await touch.touchscreen.tap(320, 100);
    await sleep(1000);
    const back = await waitForBar(touch, true, 'touched again');
    check(back.opacity > 0.8, `touched again the bar's opacity is ${back.opacity}`);
    await touch.tap('#touch [data-code="27"]');
    await waitForEnd(touch, 20);
    await waitForBar(touch, false, 'at the end, on touch');
    await touch.close();

    const wrong = await openPage(context, '?fps=0', touchView);
    await waitForEnd(wrong, 10);
    await wrong.touchscreen.tap(320, 100);
    await sleep(300);
    await waitForBar(wrong, false, 'after a wrong address, on touch');
  },

  // Every failure to start ends in the end line with its reason within a few seconds, the
  // detail in the console, and no error left to the browser: either file of the program
  // refused by the network, the page opened as a file, a browser without WebAssembly, one
  // without WebGL (its reason after the program's own error box).
  async start_failures(context) {
    const table = [
      {
        what: 'emberlet.wasm refused by the network',
        refuse: /^\/emberlet\.wasm/,
        line: /^The program \(emberlet\.wasm\) could not be fetched: the fire could not start/
      },
      {
        what: 'emberlet.js refused by the network',
        refuse: /^\/emberlet\.js/,
        line: /^The program \(emberlet\.js\) could not be fetched: the fire could not start/
      },
      // Firefox reads the files beside a page opened from a file, and the fire starts there.
      {
        what: 'the page opened as a file',
        url: `file://${path.resolve(options.site)}/index.html`,
        firefox: 'starts',
        line:
            /^The page was opened as a file, and a browser lets a page read its program only from a web server: /
      },
      {
        what: 'a browser without WebAssembly',
        preload: () => {
          delete window.WebAssembly;
        },
        line: /^This browser is too old for the fire: the fire could not start/,
        console: /it has no WebAssembly/
      },
      {
        what: 'a browser without WebGL',
        webgl: false,
        box: true,
        line: /^This browser offers no WebGL: the fire could not start \(status 1/,
        console: /This browser offers no WebGL/
      },
    ];
    const failures = [];
    for (const row of table) {
      let other = null;
      if (row.webgl === false) other = await launch({webgl: false});
      site.setOffline(row.refuse || false);
      try {
        const page = await openPage(other ? await other.createBrowserContext() : context, '',
                                    undefined, row.preload, row.url);
        if (row[browserName] === 'starts') {
          const box = await waitForBox(page);
          check(box.caption === 'Emberlet', `${row.what}: the box "${box.caption}" opened`);
          console.log(`  ${row.what}: the help box, as from a server`);
          continue;
        }
        if (row.box) {
          await waitForBox(page);
          await page.keyboard.press('Enter');
          await page
              .waitForFunction(
                  () => document.documentElement.getAttribute('data-box') === 'Fatal Blow',
                  {timeout: 5000})
              .catch(() => {
                throw new Failure(`${row.what}: no error box after OK`);
              });
          await page.keyboard.press('Enter');
        }
        const started = Date.now();
        const end = await waitForEnd(page, 5).catch((e) => {
          throw new Failure(`${row.what}: ${e.message}`);
        });
        console.log(
            `  ${row.what}: "${end.line}" after ${((Date.now() - started) / 1000).toFixed(1)} s`);
        check(row.line.test(end.line), `${row.what}: the end line reads "${end.line}"`);
        const errors = (await attribute(page, 'data-stderr')) || '';
        if (row.console) check(row.console.test(errors), `${row.what}: the console: ${errors}`);
        const uncaught = page.messages.filter((m) => m.startsWith('page error'));
        check(uncaught.length === 0,
              `${row.what}: errors left to the browser: ${uncaught.join('; ')}`);
        check(!(await page.$('dialog[open]')), `${row.what}: a box is still open`);
        await page.close();
      } catch (error) {
        if (!(error instanceof Failure)) throw error;
        failures.push(error.message);
      } finally {
        site.setOffline(false);
        if (other) await other.close().catch(() => {});
      }
    }
    check(failures.length === 0, failures.join('\n     '));
  },

  // Frame 300 under a fixed clock of 1/60 s a frame against emberlet-render-frame's, at the
  // usual shape, a very wide one and a tall one: the canvas's frame, and the page as the
  // browser shows it (nothing of the page over the fire with a mouse).
  async frame_300(context) {
    for (const [width, height] of [[640, 480], [1600, 500], [300, 500]]) {
      const shape = `${width}x${height}`;
      const reference = path.join(artifacts, `frame_300_${shape}_reference.png`);
      execFileSync(options['render-frame'], ['--frames', '300', '--size', shape, reference],
                   {stdio: 'ignore', env: {...process.env, SDL_VIDEODRIVER: 'offscreen'}});
      const expected = decodePng(fs.readFileSync(reference));
      const page = await openPage(context, '', {width, height}, () => {
        window.emberletTest = {
          step: 1 / 60,
          grabAt: 300,
          stopAt: 300,
          grab: (url) => {
            window.emberletFrame300 = url;
          }
        };
      });
      await waitForBox(page);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.emberletFrame300 !== undefined,
                                 {timeout: 60000, polling: 200});
      const url = await page.evaluate(() => window.emberletFrame300);
      const png = Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
      fs.writeFileSync(path.join(artifacts, `frame_300_${shape}.png`), png);
      const difference = rmse(decodePng(png), expected);
      await sleep(500);
      const shown = await page.screenshot({type: 'png'});
      fs.writeFileSync(path.join(artifacts, `frame_300_${shape}_page.png`), shown);
      const seen = rmse(decodePng(shown), expected);
      console.log(`  frame 300 at ${shape}: ${percent(difference, 3)} % RMSE from ` +
                  `emberlet-render-frame's, the page ${percent(seen, 3)} %`);
      check(difference <= FrameTolerance,
            `frame 300 at ${shape} is ${percent(difference, 3)} % RMSE from the reference`);
      check(seen <= FrameTolerance,
            `the page at ${shape} is ${percent(seen, 3)} % RMSE from the reference`);
      await page.close();
    }
  },
};

// ---- the run ----
const site = await serveSite(path.resolve(options.site));
const chosen = options.only ? options.only.split(',') : Object.keys(cases);
let browser;
let failed = 0;
try {
  browser = await launch();
  console.log(`${browserName}: ${await browser.version()}; site at ${site.url}`);
  for (const name of chosen) {
    const started = Date.now();
    const context = await browser.createBrowserContext();
    try {
      const skipped = await withTimeout(cases[name](context, browser), 120000, name);
      console.log(skipped ? `SKIP ${name}: ${skipped}` :
                            `ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}: ${error instanceof Failure ? error.message : error.stack}`);
      for (const page of await context.pages()) {
        for (const line of page.messages || []) console.log(`     ${line}`);
        await page.screenshot({path: path.join(artifacts, `${name}_failed.png`)}).catch(() => {});
      }
    } finally {
      await context.close().catch(() => {});
    }
  }
} finally {
  if (browser) await browser.close().catch(() => {});
  site.server.close();
  if (xvfb) xvfb.kill();
}
console.log(failed ? `${failed} of ${chosen.length} cases failed` :
                     `all ${chosen.length} cases passed`);
process.exit(failed ? 1 : 0);
