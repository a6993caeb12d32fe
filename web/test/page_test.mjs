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
           '--disable-sync', '--disable-smooth-scrolling'],
  });
});
after(async () => {
  await browser?.close();
  fs.rmSync(work, {recursive: true, force: true});
});

// A fresh page at `iso`, in Berlin, that records every request it makes;
// `device` sets the viewport and the like.
async function openPage(iso, device = {viewport: {width: 1100, height: 1400}}) {
  const context = await browser.newContext({
    timezoneId: 'Europe/Berlin',
    acceptDownloads: true,
    ...device,
  });
  await context.clock.setFixedTime(new Date(iso));
  // Each blob behind a link, kept for `behind`.
  await context.addInitScript(() => {
    const blobs = new Map();
    const make = URL.createObjectURL;
    const revoke = URL.revokeObjectURL;
    URL.createObjectURL = (blob) => {
      const url = make(blob);
      blobs.set(url, blob);
      return url;
    };
    URL.revokeObjectURL = (url) => {
      blobs.delete(url);
      revoke(url);
    };
    window.blobBehind = (url) => blobs.get(url);
  });
  const page = await context.newPage();
  page.requests = [];
  page.on('request', (r) => page.requests.push(r.url()));
  await page.goto(pageUrl);
  return page;
}

// Waits for the run that the last change began. Every change sets the state
// to "running" at once (see `change`), so this never finds the "done" of the
// change before.
async function finished(page) {
  await page.waitForFunction(() => document.body.dataset.state === 'done',
                             null, {timeout: 300000});
}

async function frameLoaded(page) {
  await page.waitForFunction(() => document.body.dataset.frame === 'loaded',
                             null, {timeout: 300000});
}

// The status after a good run; after a failed one it is "Rückgabewert N: "
// and what the program said.
const kStatus = {0: 'R\u00fcckgabewert 0: fertig'};
const failed = (code) => 'R\u00fcckgabewert ' + code + ': ';
// Behind the status of a good run until the frame has laid its page out.
const kBuilding = '; Seite wird aufgebaut \u2026';
// After "fertig" in the status of a good run with warnings.
const kWarned = /, [\d.]+ Warnung(en)? zu(r Tarifdatei| den Tarifdateien)/;
const kMissingBoth = 'Es fehlt noch: die Konfiguration (kalvor.cfg) und ' +
    'das Protokoll (etwa telix.use)';
const kMissingLog = 'Es fehlt noch: das Protokoll (etwa telix.use)';

// What the page shows, read at one moment.
async function shown(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const seen = (e) => e.checkVisibility();
    const frame = $('page');
    return {
      state: document.body.dataset.state,
      frame: document.body.dataset.frame,
      report: $('report').textContent,
      reportShown: seen($('report')),
      srcdoc: frame.hasAttribute('srcdoc') ? frame.srcdoc : null,
      frameShown: seen(frame),
      messages: $('messages').textContent,
      messagesCount: $('messages-count').textContent,
      messagesShown: seen($('messages')),
      status: $('status').textContent,
      hint: seen($('hint')) ? $('hint').textContent : null,
      hintUnderStatus: $('status').nextElementSibling === $('hint'),
      slots: ['cfg', 'fon', 'log'].map((kind) =>
          $('slot-' + kind).querySelector('.file').textContent),
      tariffs: Array.from($('tariffs').children,
                          (item) => item.querySelector('.file').textContent),
      noTariff: seen($('slot-tarif').querySelector('.file')),
      taken: Array.from($('taken').children, (item) => item.textContent),
      rangeNote: $('range-note').textContent,
      links: ['save-page', 'save-csv'].map((id) =>
          $(id).hasAttribute('href') &&
          $(id).getAttribute('aria-disabled') === null),
    };
  });
}

// The file that the link `id` saves, downloaded. Chromium lets a page
// download ten files in a short while and drops the eleventh, so a test
// downloads only a few, and reads the others with `behind`.
async function saved(page, id) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#' + id),
  ]);
  assert.equal(download.suggestedFilename(),
               await page.getAttribute('#' + id, 'download'));
  return fs.readFileSync(await download.path());
}

// The bytes that the link `id` saves, read from the blob behind it.
async function behind(page, id) {
  const base64 = await page.evaluate(async (id) => {
    const blob = window.blobBehind(document.getElementById(id).href);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  }, id);
  return Buffer.from(base64, 'base64');
}

// A file as the page's script is given it: its name and bytes.
function given(file, name = path.basename(file)) {
  return {name, bytes: Array.from(fs.readFileSync(file))};
}

// Makes a change in the page and returns the state that the page is in at
// once, before anything else can happen: "pick" and "drop" give `arg`
// (files from `given`) through the file input or by dropping them on #drop,
// "tick" clicks the check box `arg`, "type" puts `arg` into the range field
// as typing does, "empty" empties the slot `arg` (cfg, fon, log), "remove"
// takes the tariff file named `arg` out of its slot.
async function change(page, what, arg) {
  return page.evaluate(([what, arg]) => {
    const $ = (id) => document.getElementById(id);
    const transfer = new DataTransfer();
    if (what === 'pick' || what === 'drop') {
      for (const f of arg) {
        transfer.items.add(new File([new Uint8Array(f.bytes)], f.name));
      }
    }
    if (what === 'pick') {
      $('files').files = transfer.files;
      $('files').dispatchEvent(new Event('change', {bubbles: true}));
    } else if (what === 'drop') {
      $('drop').dispatchEvent(
          new DragEvent('dragover', {dataTransfer: transfer}));
      $('drop').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer}));
    } else if (what === 'tick') {
      $(arg).click();
    } else if (what === 'type') {
      $('opt-range').value = arg;
      $('opt-range').dispatchEvent(new Event('input', {bubbles: true}));
    } else if (what === 'empty') {
      $('slot-' + arg).querySelector('.remove').click();
    } else if (what === 'remove') {
      const label = 'Tarifdatei ' + arg + ' entfernen';
      Array.from($('tariffs').querySelectorAll('button'))
          .find((b) => b.getAttribute('aria-label') === label).click();
    } else {
      throw new Error('no such change: ' + what);
    }
    return document.body.dataset.state;
  }, [what, arg]);
}

// Makes the change, which must set the state "running" at once, and waits
// for the run it began.
async function changed(page, what, arg) {
  assert.equal(await change(page, what, arg), 'running', what + ' ' + arg);
  await finished(page);
}

// Gives `files` (paths) to the page by dropping them on #drop.
async function drop(page, files) {
  await changed(page, 'drop', files.map((f) => given(f)));
}

// "1.234" for 1234.
const number = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, '.');

// The lines of standard error.
function linesOf(err) {
  const lines = err.toString('utf8').split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// The program's messages as the page shows them: each different line once,
// with its number of times after it where that is more than one, the most
// frequent first and those as frequent where they first stand; and the
// heading that counts them.
function asShown(err) {
  const lines = linesOf(err);
  const times = new Map();
  for (const line of lines) times.set(line, (times.get(line) || 0) + 1);
  let text = '';
  for (let most = lines.length; most > 0; --most) {
    for (const [line, n] of times) {
      if (n !== most) continue;
      text += line + (n > 1 ? ' (' + number(n) + ' \u00d7)' : '') + '\n';
    }
  }
  const kinds = times.size;
  const count = kinds === lines.length ?
      number(kinds) + (kinds === 1 ? ' Meldung' : ' Meldungen') :
      number(kinds) + ' verschiedene Meldung' + (kinds === 1 ? '' : 'en') +
          ' (' + number(lines.length) + ' insgesamt)';
  return {text, lines: lines.length, count};
}

// Compares the page's report, page, messages, status and saved files with
// the native program's runs on `dir` with `args` (those of the page's
// options) and `log`. After a run that failed, the page shows the
// messages, the status those of them that say why (neither a warning nor a
// hint), and neither a report nor a frame, and there is nothing to save.
// After a good run the status counts the warnings and shows them. Either
// way the program's hints stand under the status. `save` is `behind` or
// `saved`, or null for a page too large to download while the frame lays it
// out.
async function expectNative(page, dir, args, log, today, save = behind) {
  const tail = ['--', log];
  const report = native(dir, ['--utf8', ...args, ...tail], today);
  const html = native(dir, ['--html', ...args, ...tail], today);
  const now = await shown(page);
  const messages = asShown(html.err);
  assert.equal(now.messages, messages.text, 'messages');
  assert.equal(now.messagesShown, messages.lines > 0, 'messages shown');
  if (messages.lines > 0) assert.equal(now.messagesCount, messages.count);
  const hints = linesOf(html.err).filter((l) => l.startsWith('Hinweis:'));
  assert.equal(now.hint, hints.length > 0 ? hints.join('\n') : null, 'hint');
  assert.ok(now.hintUnderStatus);
  if (html.code !== 0) {
    assert.ok(now.status.startsWith(failed(html.code)), now.status);
    const told = now.status.slice(failed(html.code).length).split('\n');
    const lines = linesOf(html.err);
    for (const line of told) {
      assert.ok(lines.includes(line), 'not said by the program: ' + line);
      assert.doesNotMatch(line, /: Warnung: |^Hinweis:/, 'in the status');
    }
    assert.equal(now.report, '');
    assert.equal(now.reportShown, false, 'a report after a failed run');
    assert.equal(now.srcdoc, null);
    assert.equal(now.frameShown, false, 'a frame after a failed run');
    assert.deepEqual(now.links, [false, false], 'saving after a failed run');
    return html;
  }
  assert.ok(html.out.length > 0);
  sameText(now.report, report.out, 'report');
  assert.ok(now.reportShown, 'report shown');
  // The frame shows the program's page with its root as a tab stop and,
  // before its end, the script that tells its height; what is saved is the
  // program's bytes.
  sameText(now.srcdoc.replace('<html tabindex="0" ', '<html ')
               .replace(/<script>[^<]*<\/script><\/body>/, '</body>'),
           html.out, 'page');
  assert.equal(now.srcdoc.match(/<html tabindex="0" /g)?.length, 1,
               'the page shown without its root as a tab stop');
  assert.equal(now.srcdoc.match(/<script>/g)?.length, 1, 'scripts');
  assert.ok(now.frameShown, 'frame shown');
  const [done, ...warnings] = now.status.split('\n');
  assert.deepEqual(warnings, linesOf(html.err).filter(
                       (l) => /: Warnung: |^\.\.\. und \d+ weitere Warnung/.test(l)),
                   'the warnings in the status');
  assert.match(done, warnings.length > 0 ? kWarned : /^[^,]*$/, 'status');
  assert.equal(done.replace(kWarned, ''),
               kStatus[0] + (now.frame === 'loaded' ? '' : kBuilding));
  assert.deepEqual(now.links, [true, true], 'saving');
  if (save === null) return html;
  const csv = native(dir, ['--csv', ...args, ...tail], today);
  assert.ok(csv.out.length > 0);
  assert.ok((await save(page, 'save-csv')).equals(csv.out), 'csv');
  assert.ok((await save(page, 'save-page')).equals(html.out), 'html');
  return html;
}

// The records of a CSV, without its header.
function records(csv) {
  return csv.toString('utf8').split('\n').length - 2;
}

function onlyItself(page) {
  for (const url of page.requests) {
    assert.equal(url, pageUrl, 'a request beyond the page itself');
  }
}

// A folder in the work folder with `files`, each a name and its bytes, or a
// name and the path of a file to copy.
let folders = 0;
function folder(files) {
  const dir = path.join(work, 'folder' + ++folders);
  fs.mkdirSync(dir);
  for (const [name, content] of Object.entries(files)) {
    if (typeof content === 'string') {
      fs.copyFileSync(content, path.join(dir, name));
    } else {
      fs.writeFileSync(path.join(dir, name), content);
    }
  }
  return dir;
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

// What a slot shows of the file `file` given under `name`.
function slotText(file, name = path.basename(file)) {
  const size = fs.statSync(file).size;
  return name + ' (' + number(size) + (size === 1 ? ' Byte)' : ' Bytes)');
}

// The example of the tariff files: Stuttgart, calls from 1995 to 2002, a
// carrier by the minute and euros from 2002; today is the day after its
// last call.
const kTarif = {name: 'tarif', files: ['kalvor.cfg', 'telix.fon', 'telix.use'],
                today: '2002-01-08 12:00:00', iso: '2002-01-08T12:00:00+01:00'};
// The carrier of each call the example's log holds, with firsttel.tarif and
// without: the call to Berlin Online on 30.11.1999 falls before the
// carrier's first day and is priced by none. Without it the two calls to
// Berlin Online go through a prefix that no carrier declares.
const kCarriers = ['telekom', 'telekom', 'firsttel', 'telekom', 'telekom'];
const kTelekomOnly = Array(4).fill('telekom');

// The fields of a CSV's records in its column `name`.
function column(csv, name) {
  const [head, ...rows] = csv.toString('utf8').split('\n').slice(0, -1);
  const at = head.split(',').indexOf(name);
  assert.ok(at >= 0, 'no column ' + name + ' in ' + head);
  return rows.map((row) => row.split(',')[at]);
}

// The first `count` lines of the Telix example's log, as a log of its own.
function telixLines(count) {
  const log = fs.readFileSync(path.join(examples, 'telix', 'telix.use'));
  return Buffer.from(log.toString('latin1').split('\r\n').slice(0, count)
                         .map((line) => line + '\r\n').join(''), 'latin1');
}

// Waits until the frame is as tall as the page it shows, which its page
// tells once the browser lays it out on the screen, and checks that it
// does not scroll.
async function frameHeight(page, what) {
  const frame = await (await page.$('#page')).contentFrame();
  await page.evaluate(() => document.getElementById('page').scrollIntoView());
  let outer;
  let inner;
  for (let i = 0; i < 50; ++i) {
    outer = await page.evaluate(() =>
        document.getElementById('page').getBoundingClientRect().height);
    inner = await frame.evaluate(() => {
      const root = document.documentElement;
      return {height: root.getBoundingClientRect().height,
              scrolls: root.scrollHeight > root.clientHeight};
    });
    if (Math.abs(outer - 2 - inner.height) < 2) break;
    await page.waitForTimeout(100);
  }
  assert.equal(inner.scrolls, false, what + ': the frame scrolls');
  assert.ok(Math.abs(outer - 2 - inner.height) < 2, what + ': the frame is ' +
            outer + ' px, its page ' + inner.height);
}

// The comparison of the carriers as the frame shows it: the rows of its
// tables (null for one not there), its paragraphs and, for each bar, its
// label, its money, whether it is outlined and not filled, and its length;
// the section's place among the others, and how many pixels of the bars'
// colour a picture of its chart has.
async function comparison(page, frame) {
  const at = await frame.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const section = $('vergleich');
    const rows = (id) => $(id) && Array.from(
        $(id).tBodies[0].rows,
        (row) => Array.from(row.cells, (cell) => cell.textContent));
    const box = (id) => $(id)?.getBoundingClientRect();
    const top = box('vergleich').top;
    const svg = section.querySelector('svg');
    const chart = svg?.getBoundingClientRect().toJSON() || null;
    // Each bar below its line of text, "label: money", both from the
    // chart's left edge.
    const bars = [];
    for (const e of svg?.children || []) {
      const style = getComputedStyle(e);
      const at = e.getBoundingClientRect();
      if (e.localName === 'text') {
        const text = e.textContent;
        const colon = text.lastIndexOf(': ');
        bars.push({label: text.slice(0, colon), money: text.slice(colon + 2),
                   length: 0, outlined: false, shown: false,
                   textLeft: at.left - chart.left, textBottom: at.bottom});
      } else {
        const bar = bars.at(-1);
        bar.outlined = style.fill === 'none' && style.stroke !== 'none';
        bar.length = e.getBBox().width +
            (bar.outlined ? parseFloat(style.strokeWidth) : 0);
        bar.shown = e.checkVisibility();
        bar.left = e.getBBox().x -
            (bar.outlined ? parseFloat(style.strokeWidth) / 2 : 0);
        bar.below = e.getBBox().y + chart.top >= bar.textBottom;
      }
    }
    return {
      shown: section.checkVisibility(),
      heading: section.querySelector('h2').textContent,
      tables: [rows('compare'), rows('compare-stations')],
      paragraphs: Array.from(section.querySelectorAll('p'),
                             (p) => p.textContent),
      bars,
      top,
      chart,
      // How much the chart is scaled, and whether each of its texts stands
      // whole in it.
      scale: svg && chart.width / svg.width.baseVal.value,
      // Whether the whole chart stands within the page's width.
      fits: svg !== null &&
          chart.right <= document.documentElement.clientWidth + 0.5,
      textsInside: Array.from(svg?.querySelectorAll('text') || []).every(
          (text) => text.getBoundingClientRect().left >= chart.left - 0.5 &&
              text.getBoundingClientRect().right <= chart.right + 0.5),
      afterZones: ['zone', 'anbieter', 'nicht-berechnet'].every(
          (id) => !$(id) || box(id).bottom <= top),
      beforeCalls: box('vergleich').bottom <= box('verbindungen').top,
      // The heads of its tables, each word on one line.
      brokenWords: Array.from(section.querySelectorAll('thead th')).flatMap(
          (head) => {
            const text = head.firstChild;
            const words = [];
            for (const m of text.data.matchAll(/\S+/g)) {
              const range = document.createRange();
              range.setStart(text, m.index);
              range.setEnd(text, m.index + m[0].length);
              const lines = new Set(Array.from(range.getClientRects(),
                                               (r) => Math.round(r.top)));
              if (lines.size > 1) words.push(m[0]);
            }
            return words;
          }),
    };
  });
  const longest = Math.max(...at.bars.map((bar) => bar.length));
  for (const bar of at.bars) bar.plot = longest;
  at.painted = 0;
  if (at.chart !== null) {
    // The chart on the screen, as far as the screen shows it.
    const frameAt = await page.evaluate((y) => {
      const frame = document.getElementById('page');
      window.scrollBy(0, frame.getBoundingClientRect().top + y);
      return frame.getBoundingClientRect().toJSON();
    }, at.chart.top);
    const screen = page.viewportSize();
    const x = frameAt.left + at.chart.left;
    const y = frameAt.top + at.chart.top;
    const png = await page.screenshot({clip: {
      x, y, width: Math.min(at.chart.width, screen.width - x),
      height: Math.min(at.chart.height, screen.height - y)}});
    const picture = pixels(png);
    for (let i = 0; i + 2 < picture.rgb.length; i += 3) {
      if (picture.rgb[i] === 0x8f && picture.rgb[i + 1] === 0x5f &&
          picture.rgb[i + 2] === 0x2f) {
        ++at.painted;
      }
    }
  }
  return at;
}

describe('kalvor-web.html', () => {
  for (const e of kExamples) {
    it(e.name + ': picked, dropped, named as DOS names them, saved as the ' +
       'native program writes it', async () => {
      const dir = path.join(examples, e.name);
      const files = e.files.map((f) => path.join(dir, f));
      const log = e.files[2];
      const page = await openPage(e.iso);
      await page.setInputFiles('#files', files);
      await finished(page);
      assert.equal((await expectNative(page, dir, ['/l'], log, e.today,
                                       saved)).code, 0);
      const picked = await shown(page);
      assert.deepEqual(picked.slots, files.map((f) => slotText(f)));
      assert.deepEqual(picked.taken, []);

      // The same files dropped on a fresh page.
      const dropped = await openPage(e.iso);
      await drop(dropped, files);
      await expectNative(dropped, dir, ['/l'], log, e.today);

      // In capitals, as DOS shows them: each file taken for what it is.
      const dos = folder(Object.fromEntries(
          files.map((f) => [path.basename(f).toUpperCase(), f])));
      const capitals = e.files.map((f) => path.join(dos, f.toUpperCase()));
      const upper = await openPage(e.iso);
      await changed(upper, 'pick', capitals.map((f) => given(f)));
      assert.deepEqual((await shown(upper)).slots,
                       capitals.map((f) => slotText(f)));
      assert.equal((await expectNative(upper, dos, ['/l'], log.toUpperCase(),
                                       e.today)).code, 0);
      for (const p of [page, dropped, upper]) {
        onlyItself(p);
        await p.context().close();
      }
    });
  }

  it('keeps a slot for each file, given one at a time, replaced or emptied',
     async () => {
       const e = kExamples[0];
       const dir = path.join(examples, e.name);
       const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
       const page = await openPage(e.iso);
       const nothing = (now) => {
         assert.equal(now.reportShown, false, 'a report');
         assert.equal(now.frameShown, false, 'a frame');
         assert.equal(now.messagesShown, false, 'messages');
         assert.deepEqual(now.links, [false, false], 'something to save');
       };
       let now = await shown(page);
       assert.equal(now.status, kMissingBoth);
       assert.deepEqual(now.slots, ['fehlt (kalvor.cfg)',
                                    'fehlt (etwa telix.fon)',
                                    'fehlt (etwa telix.use)']);
       nothing(now);

       // Until the configuration and the log are there, the program does
       // not run.
       await changed(page, 'pick', [given(fon)]);
       now = await shown(page);
       assert.equal(now.status, kMissingBoth);
       assert.deepEqual(now.slots, ['fehlt (kalvor.cfg)', slotText(fon),
                                    'fehlt (etwa telix.use)']);
       nothing(now);
       await changed(page, 'drop', [given(cfg)]);
       now = await shown(page);
       assert.equal(now.status, kMissingLog);
       nothing(now);
       await changed(page, 'pick', [given(log)]);
       await expectNative(page, dir, ['/l'], 'telix.use', e.today);
       assert.deepEqual((await shown(page)).slots,
                        [cfg, fon, log].map((f) => slotText(f)));

       // A second log replaces the first, and the page says so.
       const other = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                             'mai.use': telixLines(7)});
       await changed(page, 'pick', [given(path.join(other, 'mai.use'))]);
       now = await shown(page);
       assert.deepEqual(now.taken,
                        ['Das Protokoll ' +
                         slotText(path.join(other, 'mai.use')) +
                         ' ersetzt das vorige (telix.use, ' +
                         number(fs.statSync(log).size) + ' Bytes).']);
       assert.equal(now.slots[2], slotText(path.join(other, 'mai.use')));
       assert.equal((await expectNative(page, other, ['/l'], 'mai.use',
                                        e.today)).code, 0);

       // Without the directory the program would only say that it lacks
       // it: the page names it as the configuration does, and waits for it.
       await changed(page, 'empty', 'fon');
       now = await shown(page);
       assert.equal(now.status, 'Es fehlt noch: das Telefonbuch (telix.fon)');
       assert.equal(now.slots[1], 'fehlt (telix.fon)');
       nothing(now);

       await changed(page, 'empty', 'log');
       now = await shown(page);
       assert.equal(now.status, 'Es fehlt noch: das Telefonbuch (telix.fon) ' +
                    'und das Protokoll (etwa telix.use)');
       nothing(now);
       await changed(page, 'empty', 'cfg');
       now = await shown(page);
       assert.equal(now.status, kMissingBoth);
       assert.equal(now.slots[1], 'fehlt (etwa telix.fon)');

       await changed(page, 'drop', [cfg, fon, log].map((f) => given(f)));
       await expectNative(page, dir, ['/l'], 'telix.use', e.today);
       onlyItself(page);
       await page.context().close();
     });

  it('names the directory that the configuration\'s program reads while ' +
     'it is missing, and runs without it when the configuration names none',
     async () => {
       const cfgOf = (name) => fs.readFileSync(path.join(examples, name,
                                                         'kalvor.cfg'),
                                               'latin1');
       const telemate = cfgOf('telemate');
       assert.match(telemate, /^#TERMPROG\r?\nTELEMATE\r?$/m);
       // Each configuration, and the directory it names (null: none).
       const cases = [
         ['TELEMATE', telemate, 'tm.fon'],
         ['TELIXDEUTSCH', cfgOf('telixdeutsch'), 'telix.fon'],
         ['telemate in small letters',
          telemate.replace(/^TELEMATE/m, 'telemate'), 'tm.fon'],
         ['a name on the line of #TERMPROG',
          telemate.replace(/^#TERMPROG\r?\nTELEMATE/m, '#TERMPROG TELEMATE'),
          null],
         ['an unknown program', telemate.replace(/^TELEMATE/m, 'TERMITE'),
          null],
       ];
       for (const [what, text, directory] of cases) {
         const dir = folder({'kalvor.cfg': Buffer.from(text, 'latin1'),
                             'tm.use': path.join(examples, 'telemate',
                                                 'tm.use')});
         const page = await openPage(kExamples[2].iso);
         await changed(page, 'pick', [given(path.join(dir, 'kalvor.cfg'))]);
         let now = await shown(page);
         assert.equal(now.slots[1], directory === null ?
                      'fehlt (etwa telix.fon)' : 'fehlt (' + directory + ')',
                      what);
         assert.equal(now.status, 'Es fehlt noch: ' +
                      (directory === null ? '' :
                       'das Telefonbuch (' + directory + ') und ') +
                      'das Protokoll (etwa telix.use)', what);
         await changed(page, 'pick', [given(path.join(dir, 'tm.use'))]);
         now = await shown(page);
         if (directory === null) {
           const html = await expectNative(page, dir, ['/l'], 'tm.use',
                                           kExamples[2].today);
           assert.equal(html.code, 1, what);
           assert.equal(now.status, failed(1) +
                        'Kein Terminalprogramm definiert!', what);
         } else {
           assert.equal(now.status, 'Es fehlt noch: das Telefonbuch (' +
                        directory + ')', what);
           assert.equal(now.reportShown, false, what);
           assert.equal(now.messagesShown, false, what);
           // Given, the directory is the one the slot shows.
           const fon = path.join(examples, directory === 'tm.fon' ?
                                     'telemate' : 'telix', directory);
           await changed(page, 'pick', [given(fon)]);
           assert.equal((await shown(page)).slots[1], slotText(fon), what);
           assert.doesNotMatch((await shown(page)).status, /^Es fehlt/, what);
         }
         onlyItself(page);
         await page.context().close();
       }
     });

  it('takes one log of several given together and names the one it left',
     async () => {
       const e = kExamples[0];
       const dir = path.join(examples, e.name);
       const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
       const notes = path.join(
           folder({'notes.txt': Buffer.from('Modem an COM2\r\n')}),
           'notes.txt');
       for (const files of [[cfg, fon, log, notes], [notes, cfg, fon, log]]) {
         const page = await openPage(e.iso);
         await changed(page, 'pick', files.map((f) => given(f)));
         await expectNative(page, dir, ['/l'], 'telix.use', e.today);
         const now = await shown(page);
         assert.equal(now.slots[2], slotText(log));
         assert.deepEqual(now.taken, ['Als Protokoll genommen: telix.use; ' +
                                      'nicht genommen: notes.txt.']);
         onlyItself(page);
         await page.context().close();
       }
     });

  it('gives the tariff files to the program in the order given, before the ' +
     'switches, with euros or without, and saves the carrier of each call',
     async () => {
       const e = kTarif;
       const dir = path.join(examples, e.name);
       const [firsttel, euro] = ['firsttel.tarif', 'euro-2002.tarif'].map(
           (f) => path.join(dir, f));
       const [one, two] = ['--tariff=firsttel.tarif', '--tariff=euro-2002.tarif'];
       const page = await openPage(e.iso);
       let now = await shown(page);
       assert.deepEqual(now.tariffs, []);
       assert.ok(now.noTariff, 'the tariff slot says nothing of itself');
       // Picked as a user picks them, and saved as a user saves them.
       await page.setInputFiles('#files', [...e.files.map(
                                    (f) => path.join(dir, f)), firsttel]);
       await finished(page);
       let html = await expectNative(page, dir, [one, '/l'], 'telix.use',
                                     e.today, saved);
       assert.equal(html.code, 0);
       now = await shown(page);
       assert.deepEqual(now.slots, e.files.map((f) => slotText(path.join(
                                                   dir, f))));
       assert.deepEqual(now.tariffs, [slotText(firsttel)]);
       assert.equal(now.noTariff, false);
       assert.deepEqual(now.taken, []);
       // A call through the carrier before its first day is priced nowhere.
       const reasonGiven =
           /^Kein Tarif f\u00fcr: 'Berlin Online' \(firsttel erst ab 01\.12\.1999\)$/m;
       assert.match(now.messages, reasonGiven);
       assert.match(now.report, reasonGiven);

       const steps = [
         ['tick', 'opt-euro', [one, '/l', '--euro']],
         ['pick', [given(euro)], [one, two, '/l', '--euro']],
         ['tick', 'opt-euro', [one, two, '/l']],
         ['remove', 'firsttel.tarif', [two, '/l']],
         ['pick', [given(firsttel)], [two, one, '/l']],
         ['tick', 'opt-euro', [two, one, '/l', '--euro']],
         ['remove', 'euro-2002.tarif', [one, '/l', '--euro']],
         ['remove', 'firsttel.tarif', ['/l', '--euro']],
       ];
       for (const [what, arg, args] of steps) {
         const label = what + ' ' + (what === 'pick' ? arg[0].name : arg) +
             ': ' + args.join(' ');
         await changed(page, what, arg);
         html = await expectNative(page, dir, args, 'telix.use', e.today);
         assert.equal(html.code, 0, label);
         now = await shown(page);
         const names = args.filter((a) => a.startsWith('--tariff='))
                           .map((a) => a.slice('--tariff='.length));
         assert.deepEqual(now.tariffs,
                          names.map((f) => slotText(path.join(dir, f))), label);
         assert.equal(now.noTariff, names.length === 0, label);
         const euros = args.includes('--euro');
         assert.equal(/ EUR /.test(now.report), euros, label);
         assert.equal(/ DM /.test(now.report), !euros, label);
         const csv = await behind(page, 'save-csv');
         const head = csv.toString('utf8').split('\n')[0];
         assert.equal(head.split(',').includes(euros ? 'eur' : 'dm'), true,
                      label + ': ' + head);
         if (names.length > 0) {
           assert.match(head, /,carrier$/, label);
           assert.deepEqual(column(csv, 'carrier'),
                            names.includes('firsttel.tarif') ? kCarriers :
                                                               kTelekomOnly,
                            label);
           assert.match(now.srcdoc, /Anbieter/, label);
         } else {
           assert.doesNotMatch(head, /carrier/, label);
         }
       }
       onlyItself(page);
       await page.context().close();
     });

  it('never takes a tariff file for the log, and replaces one by its name',
     async () => {
       const e = kTarif;
       const dir = path.join(examples, e.name);
       const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
       const [firsttel, euro] = ['firsttel.tarif', 'euro-2002.tarif'].map(
           (f) => path.join(dir, f));

       // All five dropped together, in an order of their own.
       const page = await openPage(e.iso);
       await drop(page, [firsttel, log, euro, cfg, fon]);
       let now = await shown(page);
       assert.deepEqual(now.slots, [cfg, fon, log].map((f) => slotText(f)));
       assert.deepEqual(now.tariffs, [firsttel, euro].map((f) => slotText(f)));
       assert.deepEqual(now.taken, []);
       await expectNative(page, dir, ['--tariff=firsttel.tarif',
                                      '--tariff=euro-2002.tarif', '/l'],
                          'telix.use', e.today);

       // The same name in capitals, with a higher fee: it takes the place of
       // the file it replaces.
       const dearer = fs.readFileSync(firsttel, 'latin1')
                          .replace('fee 0.02', 'fee 0.05');
       assert.ok(dearer.includes('fee 0.05'));
       const capitals = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                                'telix.use': log, 'euro-2002.tarif': euro,
                                'FIRSTTEL.TARIF': Buffer.from(dearer, 'latin1')});
       const upper = path.join(capitals, 'FIRSTTEL.TARIF');
       await changed(page, 'pick', [given(upper)]);
       now = await shown(page);
       assert.deepEqual(now.tariffs, [slotText(upper), slotText(euro)]);
       assert.deepEqual(now.taken, ['Die Tarifdatei ' + slotText(upper) +
                                    ' ersetzt die vorige (firsttel.tarif, ' +
                                    number(fs.statSync(firsttel).size) +
                                    ' Bytes).']);
       const html = await expectNative(page, capitals,
                                       ['--tariff=FIRSTTEL.TARIF',
                                        '--tariff=euro-2002.tarif', '/l'],
                                       'telix.use', e.today);
       assert.equal(html.code, 0);
       assert.match(now.report, /Berlin Online .* = DM {3}0\.45$/m);
       onlyItself(page);
       await page.context().close();

       // The configuration, the directory and a tariff file: no log yet,
       // with any name the tariff file has.
       const bare = await openPage(e.iso);
       const named = folder({'telix.tarif': firsttel, 'tarife.TARIF': euro});
       await changed(bare, 'pick', [cfg, fon, path.join(named, 'telix.tarif'),
                                    path.join(named, 'tarife.TARIF')]
                                       .map((f) => given(f)));
       now = await shown(bare);
       assert.equal(now.status, kMissingLog);
       assert.equal(now.slots[2], 'fehlt (etwa telix.use)');
       assert.equal(now.tariffs.length, 2);
       assert.equal(now.reportShown, false);
       await changed(bare, 'pick', [given(log)]);
       await expectNative(bare, folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                                        'telix.use': log,
                                        'telix.tarif': firsttel,
                                        'tarife.TARIF': euro}),
                          ['--tariff=telix.tarif', '--tariff=tarife.TARIF',
                           '/l'], 'telix.use', e.today);
       onlyItself(bare);
       await bare.context().close();

       // A file whose name ends in .TARIF is a tariff file by its name, also
       // when it does not begin as one: the program says what it lacks.
       const headless = folder({
         'kalvor.cfg': cfg, 'telix.fon': fon, 'telix.use': log,
         'ALT.TARIF': Buffer.from(fs.readFileSync(firsttel, 'latin1')
                                      .replace(/^kalvor-tarif 1\n/, ''),
                                  'latin1')});
       const alt = path.join(headless, 'ALT.TARIF');
       assert.doesNotMatch(fs.readFileSync(alt, 'latin1'), /kalvor-tarif/);
       const byName = await openPage(e.iso);
       await changed(byName, 'pick', [cfg, fon, log, alt].map((f) => given(f)));
       now = await shown(byName);
       assert.deepEqual(now.slots, [cfg, fon, log].map((f) => slotText(f)));
       assert.deepEqual(now.tariffs, [slotText(alt)]);
       assert.deepEqual(now.taken, []);
       const refused = await expectNative(byName, headless,
                                          ['--tariff=ALT.TARIF', '/l'],
                                          'telix.use', e.today);
       assert.equal(refused.code, 1);
       assert.match(now.status, /^[^\n]*: ALT\.TARIF:1:1: /);
       onlyItself(byName);
       await byName.context().close();
     });

  it('shows the faults of tariff files once, in the order the files were ' +
     'given, and neither a report nor a page', async () => {
    const e = kTarif;
    const dir = path.join(examples, e.name);
    const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
    const good = fs.readFileSync(path.join(dir, 'firsttel.tarif'), 'latin1');
    const bad = {
      'firsttel.tarif': good.replace('\nperiod ', '\nperod '),
      'euro-2002.tarif': fs.readFileSync(path.join(dir, 'euro-2002.tarif'),
                                         'latin1').replace('0.062', '0,062'),
    };
    for (const [name, text] of Object.entries(bad)) {
      assert.notEqual(text, fs.readFileSync(path.join(dir, name), 'latin1'),
                      name);
    }
    const faulty = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                           'telix.use': log,
                           'firsttel.tarif': Buffer.from(bad['firsttel.tarif'],
                                                         'latin1'),
                           'euro-2002.tarif': Buffer.from(
                               bad['euro-2002.tarif'], 'latin1')});
    const page = await openPage(e.iso);
    await changed(page, 'pick', [cfg, fon, log].map((f) => given(f)));
    await changed(page, 'pick',
                  [given(path.join(faulty, 'firsttel.tarif'))]);
    let html = await expectNative(page, faulty, ['--tariff=firsttel.tarif',
                                                 '/l'], 'telix.use', e.today);
    assert.equal(html.code, 1);
    let now = await shown(page);
    assert.equal(now.status, failed(1) + linesOf(html.err).join('\n'));
    // The mistyped keyword is the one message: nothing follows from it.
    assert.match(now.status,
                 /^[^\n]*: firsttel\.tarif:3:1: unbekanntes Wort 'perod', gemeint 'period'\?$/);
    assert.match(now.messages,
                 /^firsttel\.tarif:3:1: unbekanntes Wort 'perod', gemeint 'period'\?$/m);

    assert.equal(now.messagesCount, asShown(html.err).count);

    // Two files with faults: the faults of the first given come first.
    await changed(page, 'pick', [given(path.join(faulty, 'euro-2002.tarif'))]);
    html = await expectNative(page, faulty, ['--tariff=firsttel.tarif',
                                             '--tariff=euro-2002.tarif', '/l'],
                              'telix.use', e.today);
    assert.equal(html.code, 1);
    now = await shown(page);
    const lines = now.messages.split('\n');
    assert.match(lines[0], /^firsttel\.tarif:/);
    assert.match(lines.at(-2), /^euro-2002\.tarif:\d+:\d+: Dezimalpunkt /);
    assert.equal(now.status, failed(1) + linesOf(html.err).join('\n'));

    // The first mended, by its name; then the second taken out.
    await changed(page, 'pick', [given(path.join(dir, 'firsttel.tarif'))]);
    const mended = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                           'telix.use': log,
                           'firsttel.tarif': path.join(dir, 'firsttel.tarif'),
                           'euro-2002.tarif': path.join(faulty,
                                                        'euro-2002.tarif')});
    html = await expectNative(page, mended, ['--tariff=firsttel.tarif',
                                             '--tariff=euro-2002.tarif', '/l'],
                              'telix.use', e.today);
    assert.equal(html.code, 1);
    assert.doesNotMatch((await shown(page)).messages, /firsttel/);
    await changed(page, 'remove', 'euro-2002.tarif');
    html = await expectNative(page, dir, ['--tariff=firsttel.tarif', '/l'],
                              'telix.use', e.today);
    assert.equal(html.code, 0);
    onlyItself(page);
    await page.context().close();
  });

  it('says in the status what made a run fail: the line before EXIT!, or ' +
     'the faults, at most 21, without the warnings', async () => {
    const e = kTarif;
    const dir = path.join(examples, e.name);
    const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
    const good = fs.readFileSync(path.join(dir, 'firsttel.tarif'), 'latin1');
    let many = good;
    for (let i = 1; i <= 30; ++i) many += 'foo' + i + '\n';
    // 19 DM a minute is a warning, and the run goes on.
    const dear = good.replace('0.15', '19');
    assert.notEqual(dear, good);
    const cases = [
      {what: '30 faults', text: many},
      {what: 'a warning and a fault',
       text: dear.replace('\nperiod ', '\nperod ')},
    ];
    const page = await openPage(e.iso);
    await changed(page, 'pick', [cfg, fon, log].map((f) => given(f)));
    for (const c of cases) {
      const faulty = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                             'telix.use': log,
                             'firsttel.tarif': Buffer.from(c.text, 'latin1')});
      await changed(page, 'pick',
                    [given(path.join(faulty, 'firsttel.tarif'))]);
      const html = await expectNative(page, faulty,
                                      ['--tariff=firsttel.tarif', '/l'],
                                      'telix.use', e.today);
      assert.equal(html.code, 1, c.what);
      const faults = linesOf(html.err).filter((l) => !/: Warnung: /.test(l));
      assert.equal((await shown(page)).status,
                   failed(1) + faults.slice(0, 21).join('\n'), c.what);

    }
    // The warning alone: the run goes on.
    await changed(page, 'pick', [given(path.join(folder({
      'firsttel.tarif': Buffer.from(dear, 'latin1')}), 'firsttel.tarif'))]);
    const warned = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                           'telix.use': log,
                           'firsttel.tarif': Buffer.from(dear, 'latin1')});
    const html = await expectNative(page, warned,
                                    ['--tariff=firsttel.tarif', '/l'],
                                    'telix.use', e.today);
    assert.equal(html.code, 0);
    assert.match((await shown(page)).messages,
                 /^firsttel\.tarif:\d+:\d+: Warnung: /m);
    onlyItself(page);
    await page.context().close();
  });

  it('counts the warnings of the tariff files in the status of a good run, ' +
     'those left out included, and shows them there', async () => {
    const e = kTarif;
    const dir = path.join(examples, e.name);
    const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
    const good = fs.readFileSync(path.join(dir, 'firsttel.tarif'), 'latin1');
    // The first `n` prices of the rows typed in Pfennig, each far beyond
    // what a minute ever cost: a warning each.
    const inPfennig = (text, n) => {
      let done = 0;
      return text.replace(kRow, (all, times, price) =>
          done++ < n ? times + Math.round(price * 100) : all);
    };
    const kRow = /^(\S+ +\d\d:\d\d-\d\d:\d\d +)(0\.\d\d)$/gm;
    const rows = good.match(kRow).length;
    // The rows again in three more periods: four times the warnings.
    const table = good.slice(good.indexOf('\ntable '));
    const fourfold = inPfennig(good + ['01.01.2000', '01.02.2000',
                                       '01.03.2000'].map(
        (day) => 'period ' + day + ' firsttel DM' + table).join(''),
                               4 * rows);
    const cases = [
      {what: 'one', text: inPfennig(good, 1), with: [],
       status: '1 Warnung zur Tarifdatei', shown: 1},
      {what: 'three', text: inPfennig(good, 3), with: [],
       status: '3 Warnungen zur Tarifdatei', shown: 3},
      {what: 'three, and a file without', text: inPfennig(good, 3),
       with: ['euro-2002.tarif'],
       status: '3 Warnungen zu den Tarifdateien', shown: 3},
      {what: 'more than are shown', text: fourfold, with: [],
       status: 4 * rows + ' Warnungen zur Tarifdatei', shown: 20,
       rest: '... und ' + (4 * rows - 20) + ' weitere Warnungen'},
    ];
    assert.ok(4 * rows > 21, 'no warning left out');
    const page = await openPage(e.iso);
    await changed(page, 'pick', [cfg, fon, log].map((f) => given(f)));
    for (const c of cases) {
      const warned = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                             'telix.use': log,
                             'firsttel.tarif': Buffer.from(c.text, 'latin1'),
                             'euro-2002.tarif': path.join(dir,
                                                          'euro-2002.tarif')});
      await changed(page, 'pick', ['firsttel.tarif', ...c.with].map(
                                      (f) => given(path.join(warned, f))));
      await frameLoaded(page);
      const args = ['firsttel.tarif', ...c.with].map((f) => '--tariff=' + f);
      const html = await expectNative(page, warned, [...args, '/l'],
                                      'telix.use', e.today);
      assert.equal(html.code, 0, c.what);
      const lines = (await shown(page)).status.split('\n');
      assert.equal(lines[0], kStatus[0] + ', ' + c.status, c.what);
      const warnings = lines.slice(1, 1 + c.shown);
      assert.equal(warnings.length, c.shown, c.what);
      for (const line of warnings) {
        assert.match(line, /^firsttel\.tarif:\d+:\d+: Warnung: \d+ DM je Minute, gemeint 0\.\d+\?$/,
                     c.what);
      }
      assert.deepEqual(lines.slice(1 + c.shown), c.rest ? [c.rest] : [],
                       c.what);
      // Above the report, as the message of a failed run.
      assert.ok(await page.evaluate(() =>
          document.getElementById('status').getBoundingClientRect().bottom <=
          document.getElementById('report').getBoundingClientRect().top),
                c.what);
      for (const f of c.with) await changed(page, 'remove', f);
    }
    onlyItself(page);
    await page.context().close();
  });

  it('takes a file that begins as a tariff file for one, whatever its name',
     async () => {
       const e = kTarif;
       const dir = path.join(examples, e.name);
       const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
       const utf16 = (text, big) => {
         const bytes = Buffer.from(text, 'utf16le');
         if (big) bytes.swap16();
         return bytes;
       };
       const bytes = (...parts) => Buffer.concat(parts.map((p) =>
           typeof p === 'string' ? Buffer.from(p, 'latin1') : Buffer.from(p)));
       const kCases = [
         ['kalvor-tarif 1\n', true],
         ['KALVOR-Tarif 1\r\n', true],
         [bytes([0xef, 0xbb, 0xbf], '; Tarife\r\n\r\n \t kalvor-tarif 1\r\n'),
          true],
         [bytes([0xff, 0xfe], utf16('; x\r\n kalvor-tarif 1\r\n', false)),
          true],
         [bytes([0xfe, 0xff], utf16('kalvor-tarif 1\n', true)), true],
         ['kalvor-tarif;1\n', true],
         ['kalvor-tarif', true],
         ['kalvor-tarifa 1\n', false],
         ['; kalvor-tarif 1\n', false],
         ['x kalvor-tarif 1\n', false],
         ['kalvor-tari', false],
         [utf16('kalvor-tarif 1\n', false), false],
         [bytes([0xff, 0xfe], 'kalvor-tarif 1\n'), false],
         ['', false],
       ];
       const page = await openPage(e.iso);
       await changed(page, 'pick', [cfg, fon, log].map((f) => given(f)));
       for (const [i, [content, tariff]] of kCases.entries()) {
         const name = 'datei' + i + '.txt';
         const file = {name, bytes: Array.from(bytes(content))};
         await changed(page, 'pick', [file]);
         const now = await shown(page);
         const label = JSON.stringify(content.toString());
         if (tariff) {
           assert.deepEqual(now.tariffs, [name + ' (' + file.bytes.length +
                                          ' Bytes)'], label);
           assert.deepEqual(now.taken, ['Die Datei ' + name + ' beginnt mit ' +
                                        'kalvor-tarif: als Tarifdatei ' +
                                        'genommen.'], label);
           assert.equal(now.slots[2], slotText(log), label);
           await changed(page, 'remove', name);
         } else {
           assert.deepEqual(now.tariffs, [], label);
           assert.match(now.slots[2], new RegExp('^' + name), label);
           await changed(page, 'pick', [given(log)]);
         }
       }

       // Saved by an editor that adds .txt, or without an ending at all, in
       // UTF-8; and one in UTF-16, which the program says how to save.
       const firsttel = fs.readFileSync(path.join(dir, 'firsttel.tarif'));
       const euro = fs.readFileSync(path.join(dir, 'euro-2002.tarif'));
       const named = folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                             'telix.use': log, 'meine.tarif.txt': firsttel,
                             'TARIF': euro,
                             'utf16.txt': bytes([0xff, 0xfe], utf16(
                                 firsttel.toString('latin1'), false))});
       const fresh = await openPage(e.iso);
       await changed(fresh, 'pick', [cfg, fon, log, 'meine.tarif.txt',
                                     'TARIF'].map(
                                        (f) => given(path.join(named,
                                                               path.basename(f)))));
       let now = await shown(fresh);
       assert.deepEqual(now.tariffs, ['meine.tarif.txt', 'TARIF'].map(
                                         (f) => slotText(path.join(named, f))));
       assert.deepEqual(now.taken, [
         'Die Datei meine.tarif.txt beginnt mit kalvor-tarif: als ' +
             'Tarifdatei genommen.',
         'Die Datei TARIF beginnt mit kalvor-tarif: als Tarifdatei genommen.',
       ]);
       assert.equal((await expectNative(fresh, named,
                                        ['--tariff=meine.tarif.txt',
                                         '--tariff=TARIF', '/l'],
                                        'telix.use', e.today)).code, 0);
       await changed(fresh, 'pick', [given(path.join(named, 'utf16.txt'))]);
       const html = await expectNative(fresh, named,
                                       ['--tariff=meine.tarif.txt',
                                        '--tariff=TARIF', '--tariff=utf16.txt',
                                        '/l'], 'telix.use', e.today);
       assert.equal(html.code, 1);
       now = await shown(fresh);
       assert.equal(now.status, failed(1) +
                    'utf16.txt:1:1: Datei in UTF-16: als UTF-8 speichern');
       for (const p of [page, fresh]) {
         onlyItself(p);
         await p.context().close();
       }
     });

  it('saves the template of a tariff file as meine.tarif, which prices',
     async () => {
       const e = kTarif;
       const dir = path.join(examples, e.name);
       const page = await openPage(e.iso);
       await page.waitForFunction(() =>
           document.getElementById('save-template').hasAttribute('href'));
       assert.equal(await page.textContent('#save-template'),
                    'Vorlage f\u00fcr eine Tarifdatei speichern');
       assert.equal(await page.getAttribute('#save-template', 'download'),
                    'meine.tarif');
       const template = native(folder({}), ['--tariff-template'], e.today);
       assert.equal(template.code, 0);
       assert.match(template.out.toString('latin1'), /^kalvor-tarif 1/m);
       const bytes = await saved(page, 'save-template');
       assert.ok(bytes.equals(template.out), 'the template');
       // Given back as it was saved, it prices.
       const mine = folder({'kalvor.cfg': path.join(dir, 'kalvor.cfg'),
                            'telix.fon': path.join(dir, 'telix.fon'),
                            'telix.use': path.join(dir, 'telix.use'),
                            'meine.tarif': bytes});
       await changed(page, 'pick', [...e.files, 'meine.tarif'].map(
                                       (f) => given(path.join(mine, f))));
       assert.equal((await expectNative(page, mine,
                                        ['--tariff=meine.tarif', '/l'],
                                        'telix.use', e.today)).code, 0);
       onlyItself(page);
       await page.context().close();
     });

  it('of two files of one name takes the later, and of two logs the one ' +
     'its rule names', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
    const deutsch = path.join(examples, 'telixdeutsch', 'kalvor.cfg');
    assert.notEqual(fs.statSync(deutsch).size, fs.statSync(cfg).size);
    const size = (f) => number(fs.statSync(f).size) + ' Bytes';

    // Two configurations: the later one, and the page says so.
    const page = await openPage(e.iso);
    await changed(page, 'pick', [cfg, fon, log, deutsch].map((f) => given(f)));
    let now = await shown(page);
    assert.deepEqual(now.taken, ['Die Konfiguration kalvor.cfg (' +
                                 size(deutsch) + ') ersetzt die vorige ' +
                                 '(kalvor.cfg, ' + size(cfg) + ').']);
    assert.equal(now.slots[0], slotText(deutsch));
    await expectNative(page, folder({'kalvor.cfg': deutsch, 'telix.fon': fon,
                                     'telix.use': log}),
                       ['/l'], 'telix.use', e.today);
    onlyItself(page);
    await page.context().close();

    // Two logs of one name in other letter case, and two of other names:
    // of those the first, whichever it is.
    const logs = folder({'erst.log': telixLines(7), 'zweit.log': log,
                         'TELIX.USE': telixLines(10)});
    const [erst, zweit, upper] = ['erst.log', 'zweit.log', 'TELIX.USE'].map(
        (f) => path.join(logs, f));
    const cases = [
      [[erst, zweit], 'erst.log',
       ['Als Protokoll genommen: erst.log; nicht genommen: zweit.log.']],
      [[zweit, erst], 'zweit.log',
       ['Als Protokoll genommen: zweit.log; nicht genommen: erst.log.']],
      [[log, upper], 'TELIX.USE',
       ['Das Protokoll TELIX.USE (' + size(upper) + ') ersetzt das vorige ' +
        '(telix.use, ' + size(log) + ').']],
    ];
    for (const [files, took, notes] of cases) {
      const fresh = await openPage(e.iso);
      await changed(fresh, 'pick', [cfg, fon, ...files].map((f) => given(f)));
      now = await shown(fresh);
      assert.deepEqual(now.taken, notes, took);
      const taken = files.find((f) => path.basename(f) === took);
      assert.equal(now.slots[2], slotText(taken), took);
      await expectNative(fresh, folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                                        [took]: taken}),
                         ['/l'], took, e.today);
      onlyItself(fresh);
      await fresh.context().close();
    }
  });

  it('has a button to pick the file of each slot, which has the focus ' +
     'after the slot is emptied, and no file input of the browser',
     async () => {
       const e = kTarif;
       const dir = path.join(examples, e.name);
       const [cfg, fon, log] = e.files.map((f) => path.join(dir, f));
       const page = await openPage(e.iso);
       const inputs = await page.evaluate(() => Array.from(
           document.querySelectorAll('input[type=file]'),
           (input) => input.checkVisibility()));
       assert.deepEqual(inputs, [false, false], 'a file input to be seen');
       const focused = () => page.evaluate(
           () => document.activeElement.getAttribute('aria-label'));
       // Presses Enter, which opens the file input of the slots, and gives
       // it `files`. The browser's chooser is kept shut: one opened soon
       // after another may not open at all.
       const choose = async (files, many) => {
         await page.evaluate(() => {
           window.opened = null;
           document.getElementById('slot-files').addEventListener(
               'click', (e) => {
                 window.opened = e.target.multiple;
                 e.preventDefault();
               }, {once: true});
         });
         await page.keyboard.press('Enter');
         await page.waitForFunction(() => window.opened !== null);
         assert.equal(await page.evaluate(() => window.opened), many);
         await page.setInputFiles('#slot-files', files);
         await finished(page);
       };
       // Each slot through its own button: a log named as a configuration
       // is the log all the same.
       const odd = path.join(folder({'mai.cfg': telixLines(7)}), 'mai.cfg');
       const slots = [['Konfiguration', cfg], ['Telefonbuch', fon],
                      ['Protokoll', odd]];
       for (const [label, file] of slots) {
         await page.focus('[aria-label="' + label + ' ausw\u00e4hlen"]');
         await choose(file, false);
       }
       let now = await shown(page);
       assert.deepEqual(now.slots, [cfg, fon, odd].map((f) => slotText(f)));
       await expectNative(page, folder({'kalvor.cfg': cfg, 'telix.fon': fon,
                                        'mai.cfg': odd}),
                          ['/l'], 'mai.cfg', e.today);
       // A tariff file picked with the log's button is a tariff file all
       // the same, and the log stays.
       const tariffs = ['firsttel.tarif', 'euro-2002.tarif'].map(
           (f) => path.join(dir, f));
       await page.focus('[aria-label="Protokoll ausw\u00e4hlen"]');
       await choose(tariffs[0], false);
       now = await shown(page);
       assert.deepEqual(now.slots, [cfg, fon, odd].map((f) => slotText(f)));
       assert.deepEqual(now.tariffs, [slotText(tariffs[0])]);
       assert.deepEqual(now.taken, []);
       assert.equal((await expectNative(page, folder({
         'kalvor.cfg': cfg, 'telix.fon': fon, 'mai.cfg': odd,
         'firsttel.tarif': tariffs[0]}), ['--tariff=firsttel.tarif', '/l'],
                                        'mai.cfg', e.today)).code, 0);
       await page.focus('[aria-label="Tarifdateien ausw\u00e4hlen"]');
       await choose(tariffs, true);
       assert.deepEqual((await shown(page)).tariffs,
                        tariffs.map((f) => slotText(f)));

       // Emptied by the keyboard: the slot's button has the focus.
       const emptied = [['Protokoll entfernen', 'Protokoll ausw\u00e4hlen'],
                        ['Tarifdatei firsttel.tarif entfernen',
                         'Tarifdateien ausw\u00e4hlen'],
                        ['Telefonbuch entfernen', 'Telefonbuch ausw\u00e4hlen'],
                        ['Konfiguration entfernen',
                         'Konfiguration ausw\u00e4hlen']];
       for (const [remove, pick] of emptied) {
         await page.focus('[aria-label="' + remove + '"]');
         await page.keyboard.press('Enter');
         await finished(page);
         assert.equal(await focused(), pick, remove);
       }
       now = await shown(page);
       assert.deepEqual(now.slots, ['fehlt (kalvor.cfg)',
                                    'fehlt (etwa telix.fon)',
                                    'fehlt (etwa telix.use)']);
       assert.deepEqual(now.tariffs, [slotText(tariffs[1])]);
       // And picked again from there.
       await choose(cfg, false);
       assert.equal((await shown(page)).slots[0], slotText(cfg));
       onlyItself(page);
       await page.context().close();
     });

  it('lists what a tariff file cannot express as the manual does',
     async () => {
       // Each item of the page's list, and the words of the manual's.
       const kLimits = [
         ['einen Mindestbetrag je Verbindung', 'a minimum charge'],
         ['Preise, die von der L\u00e4nge einer Verbindung abh\u00e4ngen',
          'prices by a call\'s length'],
         ['einen Takt oder eine Geb\u00fchr je Verbindung, die von der ' +
          'Tageszeit abh\u00e4ngen', 'a step or fee by time of day'],
         ['einen Tarifwechsel zu einer Uhrzeit', 'a change at a time of day'],
         ['eigene Preise f\u00fcr den 24. und den 31. Dezember',
          'prices of their own for 24 and 31 December'],
         ['einen Anbieter mit zwei Vorwahlen', 'one carrier with two prefixes'],
         ['Ziele au\u00dferhalb der vier Zonen',
          'destinations beyond the four zones'],
         ['einen Anbieter, der aufh\u00f6rt', 'a carrier that stops'],
         ['monatliche Geb\u00fchren', 'monthly fees'],
       ];
       const page = await openPage(kExamples[0].iso);
       const items = await page.evaluate(() => Array.from(
           document.querySelectorAll('#limits li'),
           (item) => item.textContent.replace(/\s+/g, ' ')));
       assert.equal(items.length, kLimits.length, items.join(' | '));
       kLimits.forEach(([german], i) => assert.ok(items[i].startsWith(german),
                                                  items[i]));
       // The manual's text without its requests and escapes, in one line.
       const manual = fs.readFileSync(
           path.join(import.meta.dirname, '..', '..', 'doc', 'kalvor.1.in'),
           'utf8').split('\n').filter((line) => !line.startsWith('.'))
           .join(' ').replace(/\\\(aq/g, '\'').replace(/\\f[BIRP]/g, '')
           .replace(/\\-/g, '-').replace(/\s+/g, ' ');
       let at = 0;
       for (const [, english] of kLimits) {
         const found = manual.indexOf(english, at);
         assert.ok(found >= 0, 'the manual\'s list lacks, or has before ' +
                   'another, "' + english + '"');
         at = found + english.length;
       }
       await page.context().close();
     });

  it('prices again when an option changes, saves what the native program ' +

     'writes with the same switches, and shows the stops', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const files = e.files.map((f) => path.join(dir, f));
    const page = await openPage(e.iso);
    await changed(page, 'pick', files.map((f) => given(f)));
    await expectNative(page, dir, ['/l'], 'telix.use', e.today);
    const all = records(native(dir, ['--csv', '--', 'telix.use'], e.today).out);
    assert.match((await shown(page)).messages, /^Kein Eintrag f\u00fcr: /);

    // Each change, and the switches the page then gives the program; a
    // range is read as typed, after a pause, with blanks around it or not.
    const range = '/d01.05.95-15.05.95';
    const steps = [
      ['tick', 'opt-dated', ['/l', '--dated']],
      ['tick', 'opt-l', ['--dated']],
      ['type', ' 01.05.95-15.05.95 ', ['--dated', range]],
      ['tick', 'opt-i', ['/i', '--dated', range]],
      ['tick', 'opt-holidays', ['/i', '--holidays', '--dated', range]],
      ['tick', 'opt-i', ['--holidays', '--dated', range]],
      ['type', '1.1.93', ['--holidays', '--dated', '/d1.1.93']],
      ['type', '', ['--holidays', '--dated']],
      ['tick', 'opt-dated', ['--holidays']],
    ];
    for (const [what, arg, args] of steps) {
      await changed(page, what, arg);
      const html = await expectNative(page, dir, args, 'telix.use', e.today);
      const now = await shown(page);
      const label = what + ' ' + arg;
      if (args.includes('/i')) {
        // The hint on the tariff of the call of 1999 stays.
        assert.doesNotMatch(now.messages, /Kein Eintrag/, label);
        assert.doesNotMatch(now.report, /Kein Eintrag/, label);
      } else if (html.code === 0) {
        assert.match(now.messages, /^Kein Eintrag f\u00fcr: /m, label);
      }
      if (args.includes(range)) {
        const csv = native(dir, ['--csv', ...args, '--', 'telix.use'], e.today);
        assert.ok(records(csv.out) < all, label + ': the range in the CSV');
      }
      if (arg === '1.1.93') {
        assert.equal(html.code, 1);
        assert.match(now.messages, /^Zeitraum Option/);
      }
    }

    // Enter reads the range at once.
    await page.fill('#opt-range', '15.05.95-31.12.95');
    await page.press('#opt-range', 'Enter');
    await finished(page);
    await expectNative(page, dir, ['--holidays', '/d15.05.95-31.12.95'],
                       'telix.use', e.today);
    onlyItself(page);
    await page.context().close();
  });

  it('has a box beside the euro box that adds --compare to the runs, ' +
     'ticked and unticked by the keyboard', async () => {
    const e = kTarif;
    const dir = path.join(examples, e.name);
    const files = [...e.files, 'firsttel.tarif'].map((f) => path.join(dir, f));
    const first = await openPage(e.iso);
    // The arguments of each run, as the page's script gives them.
    await first.context().addInitScript(() => {
      window.runs = [];
      let made;
      Object.defineProperty(window, 'createKalvor', {
        configurable: true,
        get: () => made,
        set: (create) => {
          made = (options) => create(options).then((kalvor) => {
            const call = kalvor.callMain;
            kalvor.callMain = (args) => {
              window.runs.push(args);
              return call(args);
            };
            return kalvor;
          });
        },
      });
    });
    await first.close();
    const page = await first.context().newPage();
    page.requests = [];
    page.on('request', (r) => page.requests.push(r.url()));
    await page.goto(pageUrl);
    const box = await page.evaluate(() => {
      const label = document.getElementById('opt-compare').closest('label');
      return {text: label.textContent.trim(),
              beside: label.previousElementSibling ===
                  document.getElementById('opt-euro').closest('label')};
    });
    assert.deepEqual(box, {text: '--compare Anbieter vergleichen',
                           beside: true});
    await changed(page, 'pick', files.map((f) => given(f)));
    const runs = () => page.evaluate(() => window.runs.splice(0));
    const kArgs = ['--tariff=firsttel.tarif', '/l'];
    const kOutputs = ['--utf8', '--html', '--csv'];
    const ran = (args) => kOutputs.map((o) => [o, ...args, '--', 'telix.use']);
    assert.deepEqual((await runs()).slice(-3), ran(kArgs), 'unticked');
    await expectNative(page, dir, kArgs, 'telix.use', e.today);
    // Space ticks the box as it ticks the euro box, and the run begins.
    for (const [ticked, args] of [[true, [...kArgs, '--compare']],
                                  [false, kArgs]]) {
      await page.focus('#opt-compare');
      // The key sets the state "running" before it returns.
      await page.keyboard.press('Space');
      await finished(page);
      assert.equal(await page.isChecked('#opt-compare'), ticked);
      assert.deepEqual(await runs(), ran(args), args.join(' '));
      await expectNative(page, dir, args, 'telix.use', e.today);
    }
    onlyItself(page);
    await page.context().close();
  });

  it('shows the comparison in the frame once the box is ticked, by the ' +
     'keyboard, a click or a tap: both tables, or their paragraph, and a ' +
     'bar for each carrier with its money, at desktop and phone size',
     async () => {
    const e = kTarif;
    const dir = path.join(examples, e.name);
    const files = [...e.files, 'firsttel.tarif'].map((f) => path.join(dir, f));
    const kArgs = ['--tariff=firsttel.tarif', '/l'];
    const phone = (width, height) => ({viewport: {width, height},
                                       deviceScaleFactor: 3, isMobile: true,
                                       hasTouch: true});
    // Each screen, how the box is ticked there and how it is unticked.
    const screens = [['desktop', {viewport: {width: 1100, height: 1400}},
                      'click', 'Space'],
                     ['phone', phone(390, 844), 'Space', 'tap'],
                     ['small', phone(320, 568), 'tap', 'Space']];
    // Each range, and the paragraphs that stand in place of the tables.
    const ranges = [['', []],
                    ['16.12.99-16.12.99', []],
                    ['01.01.02-31.12.02', ['Keine Gegenstelle w\u00e4re ' +
                     '\u00fcber einen anderen Anbieter g\u00fcnstiger.']],
                    ['01.01.90-31.12.90',
                     ['Vergleich: keine berechnete Verbindung']]];
    for (const [what, device, tick, untick] of screens) {
      const page = await openPage(e.iso, device);
      // A tap or a click goes where the box is on the screen: first the
      // frame takes its page's height, and then the box is scrolled to.
      const toggle = async (how) => {
        await frameHeight(page, what);
        await page.evaluate(() => document.getElementById('opt-compare')
                                .scrollIntoView({block: 'center'}));
        if (how === 'Space') {
          await page.focus('#opt-compare');
          await page.keyboard.press('Space');
        } else {
          await page[how]('#opt-compare');
        }
        // The box sets the state "running" before the event returns.
        await finished(page);
        await frameLoaded(page);
      };
      await changed(page, 'pick', files.map((f) => given(f)));
      await expectNative(page, dir, kArgs, 'telix.use', e.today);
      await frameLoaded(page);
      const frame = async () => (await page.$('#page')).contentFrame();
      assert.equal(await (await frame()).$('#vergleich'), null, what);

      await toggle(tick);
      assert.equal(await page.isChecked('#opt-compare'), true, what);
      for (const [range, paragraphs] of ranges) {
        const label = what + ' ' + (range || 'all');
        if (range !== '') {
          await changed(page, 'type', range);
          await frameLoaded(page);
        }
        const args = [...kArgs, '--compare', ...(range ? ['/d' + range] : [])];
        await expectNative(page, dir, args, 'telix.use', e.today);
        await frameHeight(page, label);
        const at = await comparison(page, await frame());
        assert.ok(at.shown, label + ': the section is not shown');
        assert.equal(at.heading, 'Vergleich der Anbieter', label);
        assert.ok(at.afterZones && at.beforeCalls, label + ': out of order');
        assert.deepEqual(at.paragraphs, paragraphs, label);
        assert.deepEqual(at.brokenWords, [], label + ': words broken');
        assert.deepEqual(at.tables.map((t) => t !== null),
                         [paragraphs.length === 0 ||
                          !paragraphs[0].startsWith('Vergleich:'),
                          paragraphs.length === 0], label + ': the tables');
        // The chart keeps its own size, as the others do, and holds each of
        // its texts whole.
        if (at.chart !== null) {
          assert.ok(at.textsInside, label + ': a text of the chart is cut off');
          assert.ok(Math.abs(at.scale - 1) < 0.01,
                    label + ': the chart at ' + at.scale);
          // On a phone too the bars are seen whole, side by side.
          assert.ok(at.fits, label + ': the chart is wider than the page');
        }
        // A bar for each row of the table of carriers, in its order, its
        // money as text beside it and its length as the money's share.
        const carriers = at.tables[0] || [];
        assert.deepEqual(at.bars.map((b) => b.label),
                         carriers.map((row) => row[0]), label);
        const largest = Math.max(...carriers.map((row) => +row[3]));
        for (const [i, bar] of at.bars.entries()) {
          const [name, , , money] = carriers[i];
          const asPriced = name === 'Wie berechnet';
          assert.equal(i === 0, asPriced, label);
          assert.equal(bar.money, money + ' DM', label);
          // Outlined, not filled: it reads without colour.
          assert.equal(bar.outlined, asPriced, label + ': ' + name);
          assert.ok(bar.shown, label + ': ' + name + ' unseen');
          // Its text on a line above it, both at the left edge.
          assert.ok(bar.below, label + ': ' + name + ' beside its text');
          assert.ok(bar.left === 0 && bar.textLeft >= 0 && bar.textLeft < 2,
                    label + ': ' + name + ' at ' + bar.left + ', its text at ' +
                        bar.textLeft);
          assert.ok(Math.abs(bar.length - bar.plot * money / largest) <= 1,
                    label + ': ' + name + ' is ' + bar.length + ' px');
        }
        if (range === '') {
          assert.deepEqual(carriers.map((row) => row[0]),
                           ['Wie berechnet', 'First Telecom',
                            'Deutsche Telekom', 'Jeweils der g\u00fcnstigste'],
                           label);
          assert.ok(at.painted > 200, label + ': no bar to be seen');
          // The section on the screen, to be looked at.
          const shot = path.join(path.dirname(pagePath), 'page-compare-' +
                                 device.viewport.width + 'x' +
                                 device.viewport.height + '.png');
          const frameTop = await page.evaluate(() =>
              document.getElementById('page').getBoundingClientRect().top);
          await page.evaluate((y) => window.scrollBy(0, y),
                              frameTop + at.top - 20);
          await page.evaluate(() => new Promise((done) =>
              requestAnimationFrame(() => requestAnimationFrame(done))));
          fs.writeFileSync(shot, await page.screenshot());
        }
      }
      await changed(page, 'type', '');
      await frameLoaded(page);

      // Unticked, the runs are those of before, and so is the page.
      await toggle(untick);
      assert.equal(await page.isChecked('#opt-compare'), false, what);
      await expectNative(page, dir, kArgs, 'telix.use', e.today);
      assert.equal(await (await frame()).$('#vergleich'), null, what);
      onlyItself(page);
      await page.context().close();
    }
  });

  it('reads the range as it is typed and notes one whose days do not exist ' +
     'or whose end lies before its start', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const page = await openPage(e.iso);
    await changed(page, 'pick',
                  e.files.map((f) => given(path.join(dir, f))));

    // Key by key, with neither Enter nor leaving the field.
    await page.focus('#opt-range');
    await page.keyboard.type('01.05.95-15.05.95');
    assert.equal((await shown(page)).state, 'running');
    await finished(page);
    await expectNative(page, dir, ['/l', '/d01.05.95-15.05.95'], 'telix.use',
                       e.today);

    // The note; the program gets the range as typed all the same.
    const cases = [
      ['32.13.95-40.14.95', 'Diese Tage gibt es nicht: 32.13.95, 40.14.95'],
      ['29.02.95-01.03.95', 'Diesen Tag gibt es nicht: 29.02.95'],
      ['01.03.95-00.03.95', 'Diesen Tag gibt es nicht: 00.03.95'],
      ['15.05.95-01.05.95',
       'Das Ende liegt vor dem Anfang: kein Tag ist im Zeitraum'],
      ['29.02.96-01.03.96', ''],
      ['31.12.99-31.12.99', ''],
      ['01.05.95-15.05', ''],
    ];
    for (const [range, note] of cases) {
      await changed(page, 'type', range);
      assert.equal((await shown(page)).rangeNote, note, range);
      await expectNative(page, dir, ['/l', '/d' + range], 'telix.use',
                         e.today);
    }
    await changed(page, 'type', '');
    assert.equal((await shown(page)).rangeNote, '');
    onlyItself(page);
    await page.context().close();
  });

  it('shows each different message once with its count, in a box that ' +
     'leaves the report on the first screen', async () => {
    const example = path.join(examples, 'telix');
    let one = fs.readFileSync(path.join(example, 'telix.use'));
    if (one[one.length - 1] === 0x1a) one = one.subarray(0, -1);
    // The example twelve times, then calls to 336 stations of which the
    // directory holds none.
    let strangers = '';
    for (let i = 1; i <= 336; ++i) {
      strangers += '95-06-01  10:00:00  Connected with   Fremde Box ' + i +
          '\r\n95-06-01  10:00:00  Baud rate 14400\r\n' +
          '95-06-01  10:05:00  Elapsed             00:05:00\r\n';
    }
    const dir = folder({
      'kalvor.cfg': path.join(example, 'kalvor.cfg'),
      'telix.fon': path.join(example, 'telix.fon'),
      'telix.use': Buffer.concat([...Array(12).fill(one),
                                  Buffer.from(strangers, 'latin1')]),
    });
    const today = kExamples[0].today;
    const page = await openPage(kExamples[0].iso);
    await changed(page, 'pick', ['kalvor.cfg', 'telix.fon', 'telix.use'].map(
                                    (f) => given(path.join(dir, f))));
    await expectNative(page, dir, ['/l'], 'telix.use', today);
    const now = await shown(page);
    // The example's messages, without its hint on the tariff, which the
    // twelve copies give once.
    const once = asShown(linesOf(
        native(example, ['--html', '/l', '--', 'telix.use'], today).err)
        .filter((line) => !line.startsWith('Hinweis:'))
        .map((line) => line + '\n').join(''));
    assert.ok(once.lines > 0, 'the example reports no station');
    for (const line of once.text.split('\n').slice(0, -1)) {
      assert.ok(now.messages.includes(line + ' (12 \u00d7)\n'), line);
    }
    assert.equal(now.messagesCount,
                 number(once.lines + 336 + 1) + ' verschiedene Meldungen (' +
                 number(12 * once.lines + 336 + 1) + ' insgesamt)');
    // The most frequent first.
    assert.ok(now.messages.startsWith(once.text.replace(/\n/g, ' (12 \u00d7)\n')),
              now.messages.slice(0, 200));
    const measure = () => page.evaluate(() => {
      const messages = document.getElementById('messages');
      const style = getComputedStyle(messages);
      return {
        height: messages.getBoundingClientRect().height,
        scrolls: messages.scrollHeight > messages.clientHeight,
        // The height for lines: without the padding and a scroll bar.
        inside: messages.clientHeight - parseFloat(style.paddingTop) -
            parseFloat(style.paddingBottom),
        line: parseFloat(style.lineHeight),
        resize: style.resize,
        report: document.getElementById('report').getBoundingClientRect().top,
        screen: window.innerHeight,
      };
    });
    const box = await measure();
    assert.ok(box.scrolls, 'the messages do not scroll');
    assert.ok(box.inside >= 10 * box.line - 0.5,
              'room for ' + box.inside / box.line + ' lines');
    assert.ok(box.height < 300, 'the messages take ' + box.height + ' px');
    assert.ok(box.report < box.screen, 'the report begins at ' + box.report);
    // Drawn out by its corner, the box is as tall as all its lines.
    assert.equal(box.resize, 'vertical');
    await page.evaluate(() => {
      const messages = document.getElementById('messages');
      messages.style.height = messages.scrollHeight + 'px';
    });
    assert.equal((await measure()).scrolls, false, 'the box stops short');

    // The heading, and the order, of a few.
    const call = (name) => '95-06-01  10:00:00  Connected with   Fremde ' +
        name +
        '\r\n95-06-01  10:00:00  Baud rate 14400\r\n' +
        '95-06-01  10:05:00  Elapsed             00:05:00\r\n';
    const kHeadings = [
      [['A'], '1 Meldung', [['A', 1]]],
      [['A', 'B', 'C'], '3 Meldungen', [['A', 1], ['B', 1], ['C', 1]]],
      [['A', 'A', 'A', 'A'], '1 verschiedene Meldung (4 insgesamt)',
       [['A', 4]]],
      [['A', 'B', 'C', 'B', 'C', 'C'], '3 verschiedene Meldungen ' +
       '(6 insgesamt)', [['C', 3], ['B', 2], ['A', 1]]],
      [['A', 'B', 'B', 'A', 'C'], '3 verschiedene Meldungen (5 insgesamt)',
       [['A', 2], ['B', 2], ['C', 1]]],
    ];
    for (const [names, heading, lines] of kHeadings) {
      const few = folder({'kalvor.cfg': path.join(example, 'kalvor.cfg'),
                          'telix.fon': path.join(example, 'telix.fon'),
                          'telix.use': Buffer.from(names.map(call).join(''))});
      await changed(page, 'pick', [given(path.join(few, 'telix.use'))]);
      await expectNative(page, few, ['/l'], 'telix.use', today);
      const now = await shown(page);
      assert.equal(now.messagesCount, heading, names.join());
      assert.equal(now.messages, lines.map(([name, n]) =>
          'Kein Eintrag f\u00fcr: \'Fremde ' + name + '\'' +
              (n > 1 ? ' (' + n + ' \u00d7)' : '') + '\n').join(''),
                   names.join());

    }

    onlyItself(page);
    await page.context().close();
  });

  it('shows the program\'s hint under the status when a log gives no call',
     async () => {
    const e = kExamples[0];
    const example = path.join(examples, e.name);
    const picture = spawnSync('pnmtopng', [], {
      input: Buffer.concat([Buffer.from('P6 2 2 255\n'),
                            Buffer.alloc(12, 0x80)]),
    }).stdout;
    assert.ok(picture.length > 0, 'pnmtopng');
    const cases = [
      {what: 'an empty file', name: 'telix.use', log: Buffer.alloc(0),
       hint: null},
      {what: 'a picture', name: 'bild.png', log: picture,
       hint: 'Hinweis: \'bild.png\' ist kein Protokoll eines ' +
           'Terminalprogramms'},
      {what: 'a Telemate log under TELIX', name: 'tm.use',
       log: path.join(examples, 'telemate', 'tm.use'),
       hint: 'Hinweis: keine Verbindung in \'tm.use\' gefunden; das ' +
           'Protokoll sieht nach TELEMATE aus (#TERMPROG in kalvor.cfg)'},
      {what: 'a note', name: 'notes.txt',
       log: Buffer.from('Modem an COM2\r\n'),
       hint: 'Hinweis: keine Verbindung in \'notes.txt\' gefunden; passt ' +
           '#TERMPROG TELIX?'},
      {what: 'a call to a station not in the directory', name: 'telix.use',
       log: Buffer.from('95-05-02  07:50:12  Connected with   Niemand\r\n' +
                        '95-05-02  08:10:40  Elapsed             00:20:28\r\n'),
       hint: null},
      // Its call of December 1999 at 23 Pfennig a unit.
      {what: 'the example', name: 'telix.use',
       log: path.join(example, 'telix.use'),
       hint: 'Hinweis: 1 Verbindung ab 1996 nach dem Tarif bis 1995 ' +
           'berechnet (23 Pfennig je Einheit); --dated rechnet jede nach ' +
           'dem Tarif ihres Tages'},
    ];
    const page = await openPage(e.iso);
    await changed(page, 'pick', ['kalvor.cfg', 'telix.fon'].map(
                                    (f) => given(path.join(example, f))));
    for (const c of cases) {
      const dir = folder({
        'kalvor.cfg': path.join(example, 'kalvor.cfg'),
        'telix.fon': path.join(example, 'telix.fon'),
        [c.name]: c.log,
      });
      await changed(page, 'pick', [given(path.join(dir, c.name))]);
      for (const quiet of [false, true]) {
        const args = quiet ? ['/l', '/i'] : ['/l'];
        const html = await expectNative(page, dir, args, c.name, e.today);
        assert.equal(html.code, 0, c.what);
        // expectNative holds the hint to the program's; this holds the
        // program to the hint.
        assert.equal((await shown(page)).hint, c.hint, c.what);
        await changed(page, 'tick', 'opt-i');

      }
    }
    onlyItself(page);
    await page.context().close();
  });

  it('has the frame as a tab stop that scrolls with the keys, and the ' +
     'status as what a screen reader hears', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const page = await openPage(e.iso);
    await changed(page, 'pick',
                  e.files.map((f) => given(path.join(dir, f))));
    await frameLoaded(page);
    const status = page.getByRole('status');
    assert.equal(await status.getAttribute('id'), 'status');
    assert.equal(await status.textContent(), kStatus[0]);

    // The frame's page runs in a process of its own: the focus reaches it
    // a while after the key, and until then it is on the body. So each key
    // waits until the focus has come to another element: taken for where
    // the key led, the body would have the next key go from the frame on
    // and out of the page, where no key brings it back.
    let reached = false;
    for (let i = 0; i < 40 && !reached; ++i) {
      await page.evaluate(() => {
        window.focusedBefore = document.activeElement;
      });
      await page.keyboard.press('Tab');
      await page.waitForFunction(
          () => document.activeElement !== window.focusedBefore &&
              document.activeElement !== document.body);
      reached = await page.evaluate(
          () => document.activeElement === document.getElementById('page'));
    }
    assert.ok(reached, 'Tab does not reach the frame');
    const frame = await (await page.$('#page')).contentFrame();
    await frame.waitForFunction(() => document.hasFocus() &&
        document.activeElement === document.documentElement);
    // The frame is as tall as its page: the key scrolls the page around it.
    assert.equal(await frame.evaluate(() => window.scrollY), 0);
    const before = await page.evaluate(() => window.scrollY);
    await page.keyboard.press('PageDown');
    await page.waitForFunction((before) => window.scrollY > before, before);
    assert.equal(await frame.evaluate(() => window.scrollY), 0);
    onlyItself(page);
    await page.context().close();
  });

  it('on a phone: shrinks the report\'s font until its widest line fits, ' +
     'down to 8 px, then scrolls it sideways and says so; its last line ' +
     'inside the box on every screen', async () => {
    const phone = (width, height) => ({viewport: {width, height},
                                       deviceScaleFactor: 3, isMobile: true,
                                       hasTouch: true});
    // The calls of Telix, whose report ends with the month; and the example
    // with its carrier compared with the others, whose report ends with the
    // table of stations, its widest line.
    const telix = {example: kExamples[0], files: kExamples[0].files,
                   args: ['/l'], last: /^Einheiten d\. Monat /};
    const compared = {example: kTarif,
                      files: [...kTarif.files, 'firsttel.tarif'],
                      args: ['--tariff=firsttel.tarif', '/l', '--compare'],
                      last: /^Berlin Telekom +0\.84  First Telecom /};
    // Each screen, and the font the report has there: its own 13 px, one
    // between that and 8 px, or 8 px and sideways.
    const desktop = {viewport: {width: 1100, height: 1400}};
    const screens = [['phone', phone(390, 844), 'shrunk', telix],
                     ['small', phone(320, 568), 'sideways', telix],
                     ['desktop', desktop, 'own', telix],
                     ['laptop', {viewport: {width: 1366, height: 600}}, 'own',
                      telix],
                     ['phone compared', phone(390, 844), 'sideways', compared],
                     ['small compared', phone(320, 568), 'sideways', compared],
                     ['desktop compared', desktop, 'own', compared]];
    for (const [what, device, font, run] of screens) {
      const e = run.example;
      const dir = path.join(examples, e.name);
      const page = await openPage(e.iso, device);
      await changed(page, 'pick',
                    run.files.map((f) => given(path.join(dir, f))));
      if (run === compared) {
        await changed(page, 'tick', 'opt-compare');
        // The comparison's lines fit 80 columns.
        const report = (await shown(page)).report;
        const lines = report.slice(report.indexOf('\nVergleich ') + 1)
                          .split('\n').slice(0, -1);
        assert.equal(lines.length, 8, what);
        for (const line of lines) assert.ok(line.length <= 80, line);
      }
      await expectNative(page, dir, run.args, 'telix.use', e.today);
      await frameLoaded(page);
      const measure = () => page.evaluate(() => {
        const box = document.getElementById('report');
        box.scrollIntoView();
        const text = box.textContent;
        // The rectangle of text[start, end) as the box shows it now.
        const rect = (start, end) => {
          const range = document.createRange();
          const walk = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
          for (let at = 0, node; (node = walk.nextNode());) {
            const next = at + node.length;
            if (start >= at && start <= next) range.setStart(node, start - at);
            if (end >= at && end <= next) range.setEnd(node, end - at);
            at = next;
          }
          return range.getBoundingClientRect();
        };
        const lines = text.split('\n').slice(0, -1);
        const longest = lines.reduce((a, b) => (b.length > a.length ? b : a));
        const last = lines.at(-1);
        const outer = box.getBoundingClientRect();
        const inner = {top: outer.top + box.clientTop,
                       left: outer.left + box.clientLeft,
                       bottom: outer.top + box.clientTop + box.clientHeight,
                       right: outer.left + box.clientLeft + box.clientWidth};
        const style = getComputedStyle(box);
        const lastAt = text.lastIndexOf(last);
        const longestAt = text.indexOf(longest);
        const note = document.getElementById('sideways');
        return {last, inner, screen: window.innerWidth,
                atStart: rect(lastAt, lastAt + last.length),
                longest: rect(longestAt, longestAt + longest.length),
                room: outer.left + box.clientLeft + box.clientWidth -
                    parseFloat(style.paddingRight),
                font: parseFloat(style.fontSize),
                overflow: style.overflowX,
                mask: style.maskImage,
                note: note.checkVisibility() ? note.textContent : null,
                noteAbove: note.getBoundingClientRect().bottom <= outer.top,
                wider: box.scrollWidth > box.clientWidth,
                scrolls: box.scrollHeight > box.clientHeight,
                outerRight: outer.right};
      });
      const box = await measure();
      assert.match(box.last, run.last, what);
      assert.equal(box.overflow, 'auto', what);
      assert.ok(box.outerRight <= box.screen, what + ': the box is cut off');
      assert.equal(box.scrolls, false, what + ': the report scrolls');
      assert.ok(box.atStart.top >= box.inner.top &&
                box.atStart.bottom <= box.inner.bottom + 0.5,
                what + ': the last line stands at ' +
                    JSON.stringify(box.atStart) + ', the box at ' +
                    JSON.stringify(box.inner));
      const fits = box.longest.right <= box.room + 0.5;
      if (font === 'sideways') {
        assert.equal(box.font, 8, what);
        assert.ok(!fits && box.wider, what + ': the report fits');
        assert.equal(box.note, 'seitw\u00e4rts wischen', what);
        assert.ok(box.noteAbove, what + ': the note is not above the box');
        assert.match(box.mask, /gradient/, what + ': no edge that fades');
      } else {
        assert.ok(fits, what + ': the longest line ends at ' +
                  box.longest.right + ', the room at ' + box.room);
        assert.equal(box.wider, false, what);
        assert.equal(box.note, null, what);
        assert.equal(box.mask, 'none', what);
        if (font === 'own') {
          assert.equal(box.font, 13, what);
        } else {
          assert.ok(box.font >= 8 && box.font < 13, what + ': ' + box.font);
          // No larger than fits: half a pixel more and the line would not.
          assert.ok(box.longest.width * (box.font + 0.5) / box.font >
                    box.room - box.longest.left, what + ': ' + box.font);
        }
      }
      if (device.isMobile) {
        const {width, height} = device.viewport;
        const shot = path.join(path.dirname(pagePath), 'page-' +
                               (run === compared ? 'report-compare-' : '') +
                               width + 'x' + height + '.png');
        // From the heading, with the note under it.
        await page.evaluate(() => document.getElementById('sideways')
                                .previousElementSibling.scrollIntoView());
        fs.writeFileSync(shot, await page.screenshot());
        assert.equal(pixels(fs.readFileSync(shot)).width, 3 * width);
      }
      if (font === 'sideways') {
        // Scrolled to its end, the box shows its last columns clearly, and
        // the longest line ends inside it.
        await page.evaluate(() => {
          const box = document.getElementById('report');
          box.scrollLeft = box.scrollWidth;
        });
        await page.waitForFunction(() =>
            getComputedStyle(document.getElementById('report')).maskImage ===
            'none');
        const end = await measure();
        assert.ok(end.longest.right <= end.room + 0.5, what);
      }
      onlyItself(page);
      await page.context().close();
    }
  });

  it('on a phone: the frame as tall as its page, whose tables cut off no ' +
     'column at 390 px, and whose charts keep their own size, that of the ' +
     'comparison whole', async () => {
    const phone = (width, height) => ({viewport: {width, height},
                                       deviceScaleFactor: 3, isMobile: true,
                                       hasTouch: true});
    // The page of the example with its carrier, with the comparison of the
    // carriers, and of the calls of Telix.
    const runs = [[kTarif, [...kTarif.files, 'firsttel.tarif'],
                   ['--tariff=firsttel.tarif', '/l']],
                  [kTarif, [...kTarif.files, 'firsttel.tarif'],
                   ['--tariff=firsttel.tarif', '/l', '--compare']],
                  [kExamples[0], kExamples[0].files, ['/l']]];
    for (const [width, height] of [[390, 844], [320, 568]]) {
      for (const [example, files, args] of runs) {
        const compare = args.includes('--compare');
        const what = example.name + (compare ? ' compared' : '') + ' at ' +
            width;
        const dir = path.join(examples, example.name);
        const page = await openPage(example.iso, phone(width, height));
        await changed(page, 'pick', files.map((f) => given(path.join(dir, f))));
        if (compare) await changed(page, 'tick', 'opt-compare');
        await expectNative(page, dir, args, 'telix.use', example.today);
        await frameLoaded(page);
        const html = path.join(work, 'kalvor-' + width + '.html');
        fs.writeFileSync(html, await behind(page, 'save-page'));
        const alone = await page.context().newPage();
        alone.requests = [];
        alone.on('request', (r) => alone.requests.push(r.url()));
        await alone.goto(pathToFileURL(html).href);

        // The page and its frame, and the saved page on its own.
        const measure = () => {
          const root = document.documentElement;
          const boxes = Array.from(document.querySelectorAll('.scroll'));
          return {
            width: root.scrollWidth,
            screen: root.clientWidth,
            height: root.getBoundingClientRect().height,
            scrolls: root.scrollHeight > root.clientHeight,
            tables: document.querySelectorAll('table').length,
            boxed: boxes.map((box) => ({
              holds: box.firstElementChild.localName,
              id: box.firstElementChild.id,
              compared: box.closest('#vergleich') !== null,
              overflow: getComputedStyle(box).overflowX,
              wider: box.scrollWidth > box.clientWidth,
              right: box.getBoundingClientRect().right,
              inside: box.firstElementChild.getBoundingClientRect().right <=
                  box.getBoundingClientRect().right + 0.5,
            })),
            charts: Array.from(document.querySelectorAll('svg'), (svg) =>
                svg.getBoundingClientRect().width / svg.width.baseVal.value),
          };
        };
        // The frame takes the height of its page, which its page tells
        // once the browser lays it out on the screen, and does not scroll.
        const frame = await (await page.$('#page')).contentFrame();
        await page.evaluate(() => document.getElementById('page')
                                .scrollIntoView());
        let outer;
        let inFrame;
        for (let i = 0; i < 50; ++i) {
          outer = await page.evaluate(() => ({
            width: document.documentElement.scrollWidth,
            frame: document.getElementById('page').getBoundingClientRect(),
          }));
          inFrame = await frame.evaluate(measure);
          if (Math.abs(outer.frame.height - 2 - inFrame.height) < 2) break;
          await page.waitForTimeout(100);
        }
        assert.ok(outer.width <= width, what + ': kalvor-web.html is ' +
                  outer.width + ' px');
        assert.equal(inFrame.scrolls, false, what + ': the frame scrolls');
        assert.ok(Math.abs(outer.frame.height - 2 - inFrame.height) < 2,
                  what + ': the frame is ' + outer.frame.height +
                      ' px, its page ' + inFrame.height);
        for (const [where, at] of [['frame', inFrame],
                                   ['saved', await alone.evaluate(measure)]]) {
          const label = what + ', ' + where;
          assert.ok(at.width <= at.screen, label + ': ' + at.width + ' px');
          assert.equal(at.boxed.length, at.tables + at.charts.length, label);
          for (const box of at.boxed) {
            assert.equal(box.overflow, 'auto', label);
            assert.ok(box.right <= at.screen, label + ': a box is cut off');
            // At 390 px every table fits its box whole.
            if (width === 390 && box.holds === 'table') {
              assert.ok(!box.wider && box.inside,
                        label + ': the table ' + box.id + ' is cut off');
            }
          }
          // The chart of stations is wider than a phone, and scrolls; that
          // of the comparison fits it whole, at 320 px too.
          assert.ok(at.boxed.some((b) => b.holds === 'svg' && b.wider), label);
          const compared = at.boxed.filter((b) => b.holds === 'svg' &&
                                           b.compared);
          assert.equal(compared.length, compare ? 1 : 0, label);
          for (const box of compared) {
            assert.ok(!box.wider && box.inside,
                      label + ': the chart of the comparison is cut off');
          }
          for (const scale of at.charts) {
            assert.ok(Math.abs(scale - 1) < 0.01, label + ': a chart at ' +
                      scale);
          }
        }
        if (example === kTarif && !compare) {
          // The screen with the table of calls, to be looked at.
          const top = await frame.evaluate(() =>
              document.getElementById('calls').getBoundingClientRect().top);
          await page.evaluate((y) => window.scrollBy(0, y),
                              outer.frame.top + top - 40);
          await page.evaluate(() => new Promise((done) =>
              requestAnimationFrame(() => requestAnimationFrame(done))));
          const shot = path.join(path.dirname(pagePath), 'page-calls-' +
                                 width + 'x' + height + '.png');
          fs.writeFileSync(shot, await page.screenshot());
          assert.equal(pixels(fs.readFileSync(shot)).width, 3 * width);
        }
        onlyItself(page);
        for (const url of alone.requests) {
          assert.equal(url, pathToFileURL(html).href,
                       'the saved page reached out');
        }
        await page.context().close();
      }
    }
  });

  it('shows the page with its bars after a run', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const page = await openPage(e.iso);
    await page.setInputFiles('#files', e.files.map((f) => path.join(dir, f)));
    await finished(page);
    await frameLoaded(page);
    assert.equal((await shown(page)).status, kStatus[0]);
    // Loaded, the frame may not yet have its page's height, and a frame of
    // its own process paints what the growth uncovers a moment later: a shot
    // is taken again until the page shows, for at most ten seconds.
    await frameHeight(page, 'the page');
    const inked = (picture) => {
      let count = 0;
      for (let i = 0; i + 2 < picture.rgb.length; i += 3) {
        const [r, g, b] = [picture.rgb[i], picture.rgb[i + 1],
                           picture.rgb[i + 2]];
        if (r !== 255 || g !== 255 || b !== 255) ++count;
      }
      return count;
    };
    let picture;
    for (const start = Date.now(); Date.now() - start < 10000;) {
      picture = pixels(await page.locator('#page').screenshot());
      if (inked(picture) > picture.width * picture.height / 100) break;
      await page.waitForTimeout(100);
    }
    // Nothing may reach out, not even the page's own script.
    const reached = await page.evaluate(() =>
        fetch('http://127.0.0.1:9/').then(() => 'fetched', () => 'refused'));
    assert.equal(reached, 'refused');
    onlyItself(page);
    let bars = 0;
    for (let i = 0; i + 2 < picture.rgb.length; i += 3) {
      const [r, g, b] = [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
      if (r === 0x2f && g === 0x5f && b === 0x8f) ++bars;
    }
    const all = picture.width * picture.height;
    assert.ok(inked(picture) > all / 100, 'the page is blank');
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
                            kExamples[0].today, null);
         // The status says that the frame lays its page out until it has
         // (for 50 MB that takes minutes).
         if (megabytes < 50) {
           await frameLoaded(page);
           assert.equal((await shown(page)).status, kStatus[0]);
         }
         onlyItself(page);
         await page.context().close();
       });
  }
});
