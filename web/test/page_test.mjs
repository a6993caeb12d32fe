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

// The status after a run that ended with each exit code.
const kStatus = {
  0: 'R\u00fcckgabewert 0: fertig',
  1: 'R\u00fcckgabewert 1: kein Terminalprogramm, Zeitraum falsch, ' +
      'Dateiname zu lang, Optionen, die einander ausschlie\u00dfen, oder ' +
      'ein Fehler in einer Tarifdatei',
  255: 'R\u00fcckgabewert 255: Datei nicht zu \u00f6ffnen oder Ausgabe ' +
      'nicht zu schreiben',
};
// Behind the status of a good run until the frame has laid its page out.
const kBuilding = '; Seite wird aufgebaut \u2026';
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
      $('slot-' + arg).querySelector('button').click();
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

// The program's messages as the page shows them: each different line once,
// where it first stands, with its number of times after it where that is
// more than one; and the heading that counts them all.
function asShown(err) {
  const lines = err.toString('utf8').split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  const times = new Map();
  for (const line of lines) times.set(line, (times.get(line) || 0) + 1);
  let text = '';
  for (const [line, n] of times) {
    text += line + (n > 1 ? ' (' + number(n) + ' \u00d7)' : '') + '\n';
  }
  return {text, lines: lines.length,
          count: number(lines.length) +
              (lines.length === 1 ? ' Meldung' : ' Meldungen')};
}

// Compares the page's report, page, messages, status and saved files with
// the native program's runs on `dir` with `args` (those of the page's
// options) and `log`. After a run that failed, the page shows its message
// once, among the messages, and neither a report nor a frame, and it has
// nothing to save. `save` is `behind` or `saved`, or null for a page too
// large to download while the frame lays it out.
async function expectNative(page, dir, args, log, today, save = behind) {
  const tail = ['--', log];
  const report = native(dir, ['--utf8', ...args, ...tail], today);
  const html = native(dir, ['--html', ...args, ...tail], today);
  const now = await shown(page);
  const messages = asShown(html.err);
  assert.equal(now.messages, messages.text, 'messages');
  assert.equal(now.messagesShown, messages.lines > 0, 'messages shown');
  if (messages.lines > 0) assert.equal(now.messagesCount, messages.count);
  if (html.code !== 0) {
    assert.equal(now.status, kStatus[html.code], 'status');
    assert.equal(now.report, '');
    assert.equal(now.reportShown, false, 'a report after a failed run');
    assert.equal(now.srcdoc, null);
    assert.equal(now.frameShown, false, 'a frame after a failed run');
    assert.deepEqual(now.links, [false, false], 'saving after a failed run');
    assert.equal(now.hint, null);
    return html;
  }
  assert.ok(html.out.length > 0);
  sameText(now.report, report.out, 'report');
  assert.ok(now.reportShown, 'report shown');
  // The frame shows the program's page with its root as a tab stop; what
  // is saved is the program's bytes.
  sameText(now.srcdoc.replace('<html tabindex="0" ', '<html '), html.out,
           'page');
  assert.equal(now.srcdoc.match(/<html tabindex="0" /g)?.length, 1,
               'the page shown without its root as a tab stop');
  assert.ok(now.frameShown, 'frame shown');
  assert.equal(now.status,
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
// carrier's first day and is priced by none.
const kCarriers = ['telekom', 'telekom', 'firsttel', 'telekom', 'telekom'];
const kTelekomOnly = Array(6).fill('telekom');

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
                        ['Das Protokoll mai.use ersetzt das vorige ' +
                         '(telix.use).']);
       assert.equal(now.slots[2], slotText(path.join(other, 'mai.use')));
       assert.equal((await expectNative(page, other, ['/l'], 'mai.use',
                                        e.today)).code, 0);

       // Without the directory the program runs and says what it lacks.
       await changed(page, 'empty', 'fon');
       const lacking = folder({'kalvor.cfg': cfg, 'mai.use': telixLines(7)});
       assert.equal((await expectNative(page, lacking, ['/l'], 'mai.use',
                                        e.today)).code, 255);
       now = await shown(page);
       assert.equal(now.messages, "Error opening 'telix.fon'\nEXIT!\n");
       assert.equal(now.slots[1], 'fehlt (etwa telix.fon)');

       await changed(page, 'empty', 'log');
       now = await shown(page);
       assert.equal(now.status, kMissingLog);
       nothing(now);
       await changed(page, 'empty', 'cfg');
       assert.equal((await shown(page)).status, kMissingBoth);

       await changed(page, 'drop', [cfg, fon, log].map((f) => given(f)));
       await expectNative(page, dir, ['/l'], 'telix.use', e.today);
       onlyItself(page);
       await page.context().close();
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
       assert.match(now.messages, /^Kein Tarif f\u00fcr: 'Berlin Online'$/m);
       assert.match(now.report, /^Kein Tarif f\u00fcr: 'Berlin Online'$/m);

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
       assert.deepEqual(now.taken, ['Die Tarifdatei FIRSTTEL.TARIF ersetzt ' +
                                    'die vorige (firsttel.tarif).']);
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
    assert.equal(now.status, kStatus[1]);
    assert.match(now.messages,
                 /^firsttel\.tarif:3:1: unbekanntes Wort 'perod'\n/);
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
        assert.equal(now.messagesShown, false, label);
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
    const once = asShown(
        native(example, ['--html', '/l', '--', 'telix.use'], today).err);
    assert.ok(once.lines > 0, 'the example reports no station');
    for (const line of once.text.split('\n').slice(0, -1)) {
      assert.ok(now.messages.includes(line + ' (12 \u00d7)\n'), line);
    }
    assert.equal(now.messagesCount, (12 * once.lines + 336) + ' Meldungen');
    const box = await page.evaluate(() => {
      const messages = document.getElementById('messages');
      return {
        height: messages.getBoundingClientRect().height,
        scrolls: messages.scrollHeight > messages.clientHeight,
        report: document.getElementById('report').getBoundingClientRect().top,
        screen: window.innerHeight,
      };
    });
    assert.ok(box.scrolls, 'the messages do not scroll');
    assert.ok(box.height < 300, 'the messages take ' + box.height + ' px');
    assert.ok(box.report < box.screen, 'the report begins at ' + box.report);
    onlyItself(page);
    await page.context().close();
  });

  it('asks whether #TERMPROG names the program when a log gives no call and ' +
     'no station', async () => {
    const e = kExamples[0];
    const example = path.join(examples, e.name);
    const picture = spawnSync('pnmtopng', [], {
      input: Buffer.concat([Buffer.from('P6 2 2 255\n'),
                            Buffer.alloc(12, 0x80)]),
    }).stdout;
    assert.ok(picture.length > 0, 'pnmtopng');
    const cases = [
      {what: 'an empty file', name: 'telix.use', log: Buffer.alloc(0),
       hint: true},
      {what: 'a picture', name: 'bild.png', log: picture, hint: true},
      {what: 'a Telemate log under TELIX', name: 'tm.use',
       log: path.join(examples, 'telemate', 'tm.use'), hint: true},
      {what: 'a call to a station not in the directory', name: 'telix.use',
       log: Buffer.from('95-05-02  07:50:12  Connected with   Niemand\r\n' +
                        '95-05-02  08:10:40  Elapsed             00:20:28\r\n'),
       hint: false},
      {what: 'the example', name: 'telix.use',
       log: path.join(example, 'telix.use'), hint: false},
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
        const hint = (await shown(page)).hint;
        if (c.hint) {
          assert.match(hint ?? '', /#TERMPROG in kalvor\.cfg/, c.what);
        } else {
          assert.equal(hint, null, c.what);
        }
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

    let reached = false;
    for (let i = 0; i < 40 && !reached; ++i) {
      await page.keyboard.press('Tab');
      reached = await page.evaluate(
          () => document.activeElement === document.getElementById('page'));
    }
    assert.ok(reached, 'Tab does not reach the frame');
    const frame = await (await page.$('#page')).contentFrame();
    assert.equal(await frame.evaluate(() => window.scrollY), 0);
    await page.keyboard.press('PageDown');
    await frame.waitForFunction(() => window.scrollY > 0);
    onlyItself(page);
    await page.context().close();
  });

  it('on a phone: the page of --html scrolls its tables in their own boxes ' +
     'and keeps its charts at their own size', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3,
                   isMobile: true, hasTouch: true};
    const page = await openPage(e.iso, phone);
    await changed(page, 'pick',
                  e.files.map((f) => given(path.join(dir, f))));
    await expectNative(page, dir, ['/l'], 'telix.use', e.today);
    await frameLoaded(page);
    const html = path.join(work, 'kalvor.html');
    fs.writeFileSync(html, await saved(page, 'save-page'));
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
        tables: document.querySelectorAll('table').length,
        boxed: boxes.map((box) => ({
          holds: box.firstElementChild.localName,
          overflow: getComputedStyle(box).overflowX,
          wider: box.scrollWidth > box.clientWidth,
          right: box.getBoundingClientRect().right,
        })),
        charts: Array.from(document.querySelectorAll('svg'), (svg) =>
            svg.getBoundingClientRect().width / svg.width.baseVal.value),
      };
    };
    const outer = await page.evaluate(measure);
    assert.ok(outer.width <= 390, 'kalvor-web.html is ' + outer.width + ' px');
    const frame = await (await page.$('#page')).contentFrame();
    for (const [where, at] of [['frame', await frame.evaluate(measure)],
                               ['saved', await alone.evaluate(measure)]]) {
      assert.ok(at.width <= at.screen, where + ': ' + at.width + ' px wide');
      assert.equal(at.boxed.length, at.tables + at.charts.length, where);
      for (const box of at.boxed) {
        assert.equal(box.overflow, 'auto', where);
        assert.ok(box.right <= at.screen, where + ': a box is cut off');
      }
      // The table of calls and the chart of stations are wider than a
      // phone.
      assert.ok(at.boxed.some((b) => b.holds === 'table' && b.wider), where);
      assert.ok(at.boxed.some((b) => b.holds === 'svg' && b.wider), where);
      assert.ok(at.charts.length > 0, where);
      for (const scale of at.charts) {
        assert.ok(Math.abs(scale - 1) < 0.01, where + ': a chart at ' + scale);
      }
    }
    // A box scrolls sideways.
    const moved = await alone.evaluate(() => {
      const box = document.getElementById('calls').parentElement;
      box.scrollLeft = 100;
      return box.scrollLeft;
    });
    assert.ok(moved > 0);
    onlyItself(page);
    for (const url of alone.requests) {
      assert.equal(url, pathToFileURL(html).href, 'the saved page reached out');
    }
    await page.context().close();
  });

  it('shows the page with its bars after a run', async () => {
    const e = kExamples[0];
    const dir = path.join(examples, e.name);
    const page = await openPage(e.iso);
    await page.setInputFiles('#files', e.files.map((f) => path.join(dir, f)));
    await finished(page);
    await frameLoaded(page);
    assert.equal((await shown(page)).status, kStatus[0]);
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
