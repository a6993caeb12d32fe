// kalvor-web.html in a real browser: for each example, the files given
// through the file input and once dropped on the page, and what the page
// shows and saves compared byte for byte with the native program's output on
// the same files at the same time of day.
//
// node page_test.mjs PAGE KALVOR EXAMPLES LIBFAKETIME [CHROMIUM]
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';
import {pathToFileURL} from 'node:url';

// Without playwright-core (npm ci in this folder) or chromium the test is
// skipped (exit code 77), except in CI.
const skip = (why) => {
  console.log('skipped: ' + why);
  process.exit(process.env.CI ? 1 : 77);
};
const {chromium} = await import('playwright-core').catch(
    () => skip('no playwright-core: npm ci in ' + import.meta.dirname));

const [pagePath, kalvor, examples, libfaketime, chromiumPath] =
    process.argv.slice(2).map((a) => a && path.resolve(a));
if (!chromiumPath || !fs.existsSync(chromiumPath)) skip('no chromium');
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvor-page-'));

// The native program's output in `dir` at `today`, local time in Berlin.
function native(dir, args, today) {
  const run = spawnSync(kalvor, args, {
    cwd: dir,
    env: {
      ...process.env,
      TZ: 'Europe/Berlin',
      LD_PRELOAD: libfaketime,
      FAKETIME: '@' + today,
    },
    maxBuffer: 1 << 30,
  });
  return {out: run.stdout, err: run.stderr, code: run.status};
}

// Text that the page shows, against bytes the native program wrote: equal
// as text, and the bytes are UTF-8, so equal byte for byte.
function sameText(shown, bytes, what) {
  assert.ok(Buffer.from(bytes.toString('utf8'), 'utf8').equals(bytes),
            what + ': the native output is not UTF-8');
  assert.equal(shown, bytes.toString('utf8'), what);
}

const kExamples = [
  {name: 'telix', files: ['kalvor.cfg', 'telix.fon', 'telix.use'],
   today: '1995-05-13 12:00:00', iso: '1995-05-13T12:00:00+02:00'},
  {name: 'telixdeutsch', files: ['kalvor.cfg', 'telix.fon', 'telix.use'],
   today: '1996-06-06 12:00:00', iso: '1996-06-06T12:00:00+02:00'},
  {name: 'telemate', files: ['kalvor.cfg', 'tm.fon', 'tm.use'],
   today: '1995-12-01 20:00:00', iso: '1995-12-01T20:00:00+01:00'},
];

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: chromiumPath || undefined,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
});
after(async () => {
  await browser?.close();
  fs.rmSync(work, {recursive: true, force: true});
});

// A fresh page at `iso`, in Berlin, that records every request it makes.
async function openPage(iso) {
  const context = await browser.newContext({
    timezoneId: 'Europe/Berlin',
    acceptDownloads: true,
    viewport: {width: 1100, height: 1400},
  });
  await context.clock.setFixedTime(new Date(iso));
  const page = await context.newPage();
  page.requests = [];
  page.on('request', (r) => page.requests.push(r.url()));
  await page.goto(pageUrl);
  return page;
}

// Waits for the run that the last action began.
async function finished(page) {
  await page.waitForFunction(() => document.body.dataset.state === 'done',
                             null, {timeout: 300000});
}

async function shown(page) {
  return page.evaluate(() => ({
    report: document.getElementById('report').textContent,
    srcdoc: document.getElementById('page').srcdoc,
    messages: document.getElementById('messages').textContent,
    status: document.getElementById('status').textContent,
  }));
}

async function saved(page, id) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#' + id),
  ]);
  return fs.readFileSync(await download.path());
}

// Gives `files` (paths) to the page by dropping them on #drop.
async function drop(page, files) {
  const given = files.map((f) => ({
    name: path.basename(f),
    bytes: Array.from(fs.readFileSync(f)),
  }));
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const f of list) {
      transfer.items.add(new File([new Uint8Array(f.bytes)], f.name));
    }
    const target = document.getElementById('drop');
    target.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer}));
    target.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer}));
  }, given);
}

// Compares the page's report, page, messages, status and saved files with
// the native program's runs on `dir` with `args` (those of the page's
// options) and `log`.
async function expectNative(page, dir, args, log, today) {
  const tail = ['--', log];
  const report = native(dir, ['--utf8', ...args, ...tail], today);
  const html = native(dir, ['--html', ...args, ...tail], today);
  const now = await shown(page);
  sameText(now.report, report.out, 'report');
  sameText(now.srcdoc, html.out, 'page');
  sameText(now.messages, html.err, 'messages');
  assert.match(now.status, new RegExp('^R\u00fcckgabewert ' + html.code + ':'));
  assert.ok(html.out.length > 0 || html.code !== 0);
  return html;
}

function onlyItself(page) {
  for (const url of page.requests) {
    assert.equal(url, pageUrl, 'a request beyond the page itself');
  }
}

// The pixels of a PNG, as pngtopnm writes them.
function pixels(png) {
  const ppm = spawnSync('pngtopnm', [], {input: png, maxBuffer: 1 << 28});
  assert.equal(ppm.status, 0, 'pngtopnm');
  const header = ppm.stdout.subarray(0, 64).toString('latin1');
  const match = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(header);
  assert.ok(match, 'not a picture');
  return {width: +match[1], height: +match[2],
          rgb: ppm.stdout.subarray(match[0].length)};
}

describe('kalvor-web.html', () => {
  for (const e of kExamples) {
    it(e.name + ': picked, dropped, saved as the native program writes it',
       async () => {
         const dir = path.join(examples, e.name);
         const files = e.files.map((f) => path.join(dir, f));
         const log = e.files[2];
         const page = await openPage(e.iso);
         await page.setInputFiles('#files', files);
         await finished(page);
         await expectNative(page, dir, ['/l'], log, e.today);
         const csv = native(dir, ['--csv', '/l', '--', log], e.today);
         assert.ok(csv.out.length > 0);
         assert.ok((await saved(page, 'save-csv')).equals(csv.out), 'csv');
         const html = native(dir, ['--html', '/l', '--', log], e.today);
         assert.ok((await saved(page, 'save-page')).equals(html.out), 'html');

         // The same files dropped on a fresh page.
         const dropped = await openPage(e.iso);
         await drop(dropped, files);
         await finished(dropped);
         await expectNative(dropped, dir, ['/l'], log, e.today);
         onlyItself(page);
         onlyItself(dropped);
         await page.context().close();
         await dropped.context().close();
       });
  }

  it('prices again when an option changes, and shows the stops', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const files = e.files.map((f) => path.join(dir, f));
    const page = await openPage(e.iso);
    await page.setInputFiles('#files', files);
    await finished(page);

    await page.check('#opt-dated');
    await finished(page);
    await expectNative(page, dir, ['/l', '--dated'], 'telix.use', e.today);

    await page.uncheck('#opt-l');
    await page.fill('#opt-range', '01.05.95-15.05.95');
    await page.dispatchEvent('#opt-range', 'change');
    await finished(page);
    await expectNative(page, dir, ['--dated', '/d01.05.95-15.05.95'],
                       'telix.use', e.today);

    await page.fill('#opt-range', '1.1.93');
    await page.dispatchEvent('#opt-range', 'change');
    await finished(page);
    const bad = await expectNative(page, dir, ['--dated', '/d1.1.93'],
                                   'telix.use', e.today);
    assert.equal(bad.code, 1);
    assert.match((await shown(page)).messages, /^Zeitraum Option/);

    // Without the phone directory: the program's own message.
    await page.fill('#opt-range', '');
    await page.dispatchEvent('#opt-range', 'change');
    await finished(page);
    await page.setInputFiles('#files', [files[0], files[2]]);
    await finished(page);
    const missing = await shown(page);
    assert.equal(missing.messages, "Error opening 'telix.fon'\nEXIT!\n");
    assert.match(missing.status, /^R\u00fcckgabewert 255:/);
    onlyItself(page);
    await page.context().close();
  });

  it('shows the page with its bars after a run', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const page = await openPage(e.iso);
    await page.setInputFiles('#files', e.files.map((f) => path.join(dir, f)));
    await finished(page);
    await page.waitForFunction(() => document.body.dataset.frame === 'loaded');
    const picture = pixels(await page.locator('#page').screenshot());
    // Nothing may reach out, not even the page's own script.
    const reached = await page.evaluate(() =>
        fetch('http://127.0.0.1:9/').then(() => 'fetched', () => 'refused'));
    assert.equal(reached, 'refused');
    onlyItself(page);
    let inked = 0;
    let bars = 0;
    for (let i = 0; i + 2 < picture.rgb.length; i += 3) {
      const [r, g, b] = [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
      if (r !== 255 || g !== 255 || b !== 255) ++inked;
      if (r === 0x2f && g === 0x5f && b === 0x8f) ++bars;
    }
    const all = picture.width * picture.height;
    assert.ok(inked > all / 100, 'the page is blank');
    assert.ok(bars > 500, 'no month bar to be seen');
    await page.context().close();
  });

  for (const megabytes of [2, 50]) {
    it('a log of ' + megabytes + ' MB as the native program prices it',
       async () => {
         const dir = path.join(work, 'log' + megabytes);
         fs.mkdirSync(dir);
         const example = path.join(examples, 'telix');
         for (const f of ['kalvor.cfg', 'telix.fon']) {
           fs.copyFileSync(path.join(example, f), path.join(dir, f));
         }
         // The example's calls again and again, without its Ctrl-Z.
         let one = fs.readFileSync(path.join(example, 'telix.use'));
         if (one[one.length - 1] === 0x1a) one = one.subarray(0, -1);
         const times = Math.ceil(megabytes * 1e6 / one.length);
         fs.writeFileSync(path.join(dir, 'telix.use'),
                          Buffer.concat(Array(times).fill(one)));
         const page = await openPage(kExamples[0].iso);
         await page.setInputFiles('#files', ['kalvor.cfg', 'telix.fon',
                                             'telix.use'].map(
                                                (f) => path.join(dir, f)));
         await finished(page);
         await expectNative(page, dir, ['/l'], 'telix.use',
                            kExamples[0].today);
         onlyItself(page);
         await page.context().close();
       });
  }
});
