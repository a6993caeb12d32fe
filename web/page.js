// The page's script: it gives the user's files and options to the program,
// runs it once for each output in an instance of its own, and shows what it
// wrote. The program does all the work; this only moves bytes.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const program = WebAssembly.compile(
      Uint8Array.from(atob($('program').textContent.trim()),
                      (c) => c.charCodeAt(0)));

  // The three files the program reads, a slot each, and the tariff files,
  // with the words the page says of them. A slot holds the file given for it
  // last: its name and its bytes, null where the browser could not read it.
  const kKinds = {
    cfg: {the: 'die Konfiguration', as: 'Konfiguration', usual: 'kalvor.cfg'},
    fon: {the: 'das Telefonbuch', as: 'Telefonbuch', usual: 'etwa telix.fon'},
    log: {the: 'das Protokoll', as: 'Protokoll', usual: 'etwa telix.use'},
    tarif: {the: 'die Tarifdatei', as: 'Tarifdatei'},
  };
  const slots = {cfg: null, fon: null, log: null};
  // The tariff files, as many as are given, in the order given: the
  // program reads them so.
  const tariffs = [];
  // Each change counts: a run that a newer change has overtaken shows
  // nothing. The changes are worked off one after the other.
  let changes = 0;
  let queue = Promise.resolve();
  let typing = null;  // the pause after a key in the range field
  let rangeRead = '';  // the range field as the last run read it
  let pickedFor = 'log';  // the slot whose button opened the file chooser
  // The phone directory that the configuration `cfg` has the program read,
  // null where it names no program.
  let directory = {cfg: null, name: null};
  const links = {};

  const number = (n) => n.toLocaleString('de-DE');
  const capital = (text) => text[0].toUpperCase() + text.slice(1);
  const decode = (bytes) => new TextDecoder().decode(bytes);

  const concat = (chunks) => {
    const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const c of chunks) {
      all.set(c, at);
      at += c.length;
    }
    return all;
  };

  // Runs the program on `files` with `args` in a fresh instance: its
  // standard output and standard error, gathered as it writes them, and its
  // exit code.
  async function run(files, args) {
    const compiled = await program;
    const out = [];
    const err = [];
    const kalvor = await createKalvor({
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then(receive);
        return {};
      },
      print: () => {},
      printErr: () => {},
    });
    for (const f of files) {
      if (f.bytes !== null) kalvor.FS.writeFile(f.as, f.bytes, {canOwn: true});
    }
    for (const [fd, sink] of [[1, out], [2, err]]) {
      const stream = kalvor.FS.getStream(fd);
      stream.stream_ops = Object.assign({}, stream.stream_ops, {
        write: (s, buffer, offset, length) => {
          sink.push(new Uint8Array(buffer.buffer, buffer.byteOffset + offset,
                                   length).slice());
          return length;
        },
      });
    }
    const code = kalvor.callMain(args);
    return {out: concat(out), err: concat(err), code};
  }

  // Whether `bytes` begin as a tariff file does: its first statement, after
  // a byte order mark, blanks and comments, is the word kalvor-tarif in any
  // letter case. A file in UTF-16 is read as its code units, so that the
  // program can say how to save it.
  const kTariffWord = 'kalvor-tarif';
  function isTariffFile(bytes) {
    if (bytes === null) return false;
    let at = 0;
    let width = 1;
    let big = false;
    if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
      at = 3;
    } else if (bytes[0] === 0xff && bytes[1] === 0xfe) {
      [at, width] = [2, 2];
    } else if (bytes[0] === 0xfe && bytes[1] === 0xff) {
      [at, width, big] = [2, 2, true];
    }
    const end = bytes.length - (bytes.length - at) % width;
    const unit = (i) => width === 1 ? bytes[i] :
        big ? bytes[i] << 8 | bytes[i + 1] : bytes[i] | bytes[i + 1] << 8;
    const blank = (c) => c === 0x20 || c === 0x09 || c === 0x0d || c === 0x0a;
    for (let comment = false; at < end; at += width) {
      const c = unit(at);
      if (comment) {
        comment = c !== 0x0a;
      } else if (c === 0x3b) {  // ;
        comment = true;
      } else if (!blank(c)) {
        break;
      }
    }
    for (let i = 0; i < kTariffWord.length; ++i, at += width) {
      if (at >= end) return false;
      const c = unit(at);
      const lower = c >= 0x41 && c <= 0x5a ? c + 0x20 : c;
      if (lower !== kTariffWord.charCodeAt(i)) return false;
    }
    return at >= end || blank(unit(at)) || unit(at) === 0x3b;
  }

  // A file that begins as a tariff file is one, and so is each picked for
  // the tariff files; otherwise a file picked for a slot is of that slot's
  // kind, and a name ending in .cfg is the configuration, one in .fon the
  // phone directory, one in .tarif a tariff file, any other the log.
  function kindOf(f, slot) {
    if (slot === 'tarif' || isTariffFile(f.bytes)) return 'tarif';
    if (slot !== null) return slot;
    const lower = f.name.toLowerCase();
    if (lower.endsWith('.cfg')) return 'cfg';
    if (lower.endsWith('.fon')) return 'fon';
    if (lower.endsWith('.tarif')) return 'tarif';
    return 'log';
  }

  // The files as the program sees them: kalvor.cfg, the phone directory,
  // the tariff files and the log each under its own name, the log named
  // after "--". Needs the configuration and the log.
  function named() {
    const files = [{as: 'kalvor.cfg', bytes: slots.cfg.bytes},
                   {as: slots.log.name, bytes: slots.log.bytes}];
    if (slots.fon !== null) {
      files.push({as: slots.fon.name, bytes: slots.fon.bytes});
    }
    for (const f of tariffs) files.push({as: f.name, bytes: f.bytes});
    return files;
  }

  // The program finds a file whatever the ASCII letter case of its name, so
  // two tariff files whose names differ only so would be one.
  const ascii = (name) => name.replace(/[A-Z]/g, (c) => c.toLowerCase());
  const sameName = (a, b) => ascii(a) === ascii(b);

  // A file's size, and its name and size as its slot shows it.
  function size(f) {
    if (f.bytes === null) return 'nicht lesbar';
    const n = f.bytes.length;
    return number(n) + (n === 1 ? ' Byte' : ' Bytes');
  }
  const described = (f) => f.name + ' (' + size(f) + ')';

  // The note that `f` of the kind `kind` replaces `old`.
  function replaces(kind, f, old) {
    const words = kKinds[kind];
    return capital(words.the) + ' ' + described(f) + ' ersetzt ' +
        words.the.split(' ')[0] + ' vorige (' + old.name + ', ' + size(old) +
        ').';
  }

  // The name of a file of the kind `kind` that the program reads: the
  // directory's once the configuration has named it, else a usual one.
  const directoryNamed = () =>
    directory.cfg === slots.cfg && directory.name !== null;
  const usual = (kind) =>
    kind === 'fon' && directoryNamed() ? directory.name : kKinds[kind].usual;

  function showSlot(kind) {
    const f = slots[kind];
    const item = $('slot-' + kind);
    item.querySelector('.file').textContent = f === null ?
        'fehlt (' + usual(kind) + ')' : described(f);
    item.querySelector('.remove').hidden = f === null;
  }

  function showSlots() {
    for (const kind of Object.keys(slots)) showSlot(kind);
    $('slot-tarif').querySelector('.file').hidden = tariffs.length > 0;
    $('tariffs').replaceChildren(...tariffs.map((f) => {
      const item = document.createElement('li');
      const file = document.createElement('span');
      file.className = 'file';
      file.textContent = described(f);
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'entfernen';
      button.setAttribute('aria-label', 'Tarifdatei ' + f.name + ' entfernen');
      button.addEventListener('click', () => {
        $('slot-tarif').querySelector('.pick').focus();
        change(() => {
          const at = tariffs.indexOf(f);
          if (at >= 0) tariffs.splice(at, 1);
          $('taken').replaceChildren();
          showSlots();
        });
      });
      item.append(file, button);
      return item;
    }));
  }

  // Puts each of `files` into its slot, or into the slot `slot` when that
  // is given, and says what it did where that is not plain. A file that
  // begins as a tariff file is one, whatever its name. Of two files of one
  // name the later replaces the earlier, in its place; of several files of
  // one kind given together the slot takes one (a log whose name ends in
  // .use, or else the first), and a file given for a full slot replaces the
  // file there. Tariff files are all taken, in the order given; one replaces
  // the tariff file of the same name, in its place.
  async function take(files, slot = null) {
    // A file the browser cannot read is not given: the program says so.
    const read = await Promise.all(files.map(async (f) => ({
      name: f.name,
      bytes: await f.arrayBuffer().then((b) => new Uint8Array(b), () => null),
    })));
    const notes = [];
    const given = [];
    for (const f of read) {
      f.kind = kindOf(f, slot);
      if (f.kind === 'tarif' && slot !== 'tarif' &&
          !f.name.toLowerCase().endsWith('.tarif')) {
        notes.push('Die Datei ' + f.name + ' beginnt mit ' + kTariffWord +
                   ': als Tarifdatei genommen.');
      }
      const at = given.findIndex((g) => sameName(g.name, f.name));
      if (at < 0) {
        given.push(f);
        continue;
      }
      notes.push(replaces(f.kind, f, given[at]));
      given[at] = f;
    }
    for (const kind of Object.keys(slots)) {
      const all = given.filter((f) => f.kind === kind);
      if (all.length === 0) continue;
      const took = (kind === 'log' &&
                    all.find((f) => f.name.toLowerCase().endsWith('.use'))) ||
          all[0];
      const left = all.filter((f) => f !== took);
      if (left.length > 0) {
        notes.push('Als ' + kKinds[kind].as + ' genommen: ' + took.name +
                   '; nicht genommen: ' +
                   left.map((f) => f.name).join(', ') + '.');
      }
      if (slots[kind] !== null) notes.push(replaces(kind, took, slots[kind]));
      slots[kind] = took;
    }
    for (const f of given.filter((f) => f.kind === 'tarif')) {
      const at = tariffs.findIndex((t) => sameName(t.name, f.name));
      if (at < 0) {
        tariffs.push(f);
        continue;
      }
      notes.push(replaces('tarif', f, tariffs[at]));
      tariffs[at] = f;
    }
    $('taken').replaceChildren(...notes.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    showSlots();
  }

  // The tariff files first, in the order given, then the switches.
  function options() {
    const args = tariffs.map((f) => '--tariff=' + f.name);
    if ($('opt-l').checked) args.push('/l');
    if ($('opt-i').checked) args.push('/i');
    if ($('opt-holidays').checked) args.push('--holidays');
    if ($('opt-dated').checked) args.push('--dated');
    if ($('opt-euro').checked) args.push('--euro');
    if ($('opt-compare').checked) args.push('--compare');
    const range = $('opt-range').value.trim();
    if (range !== '') args.push('/d' + range);
    return args;
  }

  // The lines of standard error that are neither warnings nor hints.
  const said = (lines) => lines.filter((line) =>
      !line.includes(': Warnung: ') && !line.startsWith('Hinweis:'));

  // The warnings of the tariff files as the program wrote them, the line
  // of those it left out included, and their number.
  function warnings(lines) {
    const told = [];
    let count = 0;
    for (const line of lines) {
      const rest = /^\.\.\. und (\d+) weitere Warnungen?$/.exec(line);
      if (rest === null && !line.includes(': Warnung: ')) continue;
      told.push(line);
      count += rest === null ? 1 : +rest[1];
    }
    return {told, count};
  }

  // What a run that ended with `code` said of why: after "Error opening"
  // and the like the line before EXIT!, otherwise each line it said, at most
  // 21 (those of the faults of the tariff files).
  function why(code, lines) {
    const told = said(lines);
    if (code === 255) {
      const exit = told.indexOf('EXIT!');
      return exit > 0 ? [told[exit - 1]] : [];
    }
    return told.slice(0, 21);
  }

  // Puts `text` into the pre `target` in pieces of whole lines, each of which
  // the browser lays out only when it comes into view: a report that lists
  // a large log's calls would otherwise hold up the page for seconds. A
  // piece keeps the size of its lines while it is not laid out, so that the
  // box scrolls to the last line and as far sideways as the longest; a text
  // of a few lines stands whole, without a scroll bar of its own.
  function showLines(target, text) {
    const kLines = 2000;
    const kWhole = 60;
    const pieces = document.createDocumentFragment();
    let lines = 0;
    let longest = '';
    for (let at = 0; at < text.length;) {
      let end = at;
      let n = 0;
      let widest = 0;
      for (; n < kLines && end < text.length; ++n) {
        const next = text.indexOf('\n', end);
        const stop = next < 0 ? text.length : next + 1;
        if (stop - end > longest.length) longest = text.slice(end, stop);
        widest = Math.max(widest, stop - end);
        end = stop;
      }
      const piece = document.createElement('span');
      piece.className = 'lines';
      piece.style.containIntrinsicSize =
          'auto ' + widest + 'ch auto ' + (1.3 * n) + 'em';
      piece.textContent = text.slice(at, end);
      pieces.append(piece);
      lines += n;
      at = end;
    }
    target.classList.toggle('short', lines <= kWhole);
    target.replaceChildren(pieces);
    widestLine = longest.replace(/\r?\n$/, '');
    fitReport();
  }

  // On a screen too narrow for the report's widest line, its font is as
  // small as the line needs, down to 8 px; below that the box scrolls
  // sideways, its edge fades until it is scrolled to the end, and a note
  // above it says so.
  let widestLine = '';
  function fitReport() {
    const kLargest = 13;
    const kSmallest = 8;
    const box = $('report');
    box.style.fontSize = '';
    let size = kLargest;
    const probe = document.createElement('span');
    probe.style.display = 'inline-block';
    probe.textContent = widestLine;
    box.append(probe);
    const style = getComputedStyle(box);
    const room = () => box.clientWidth - parseFloat(style.paddingLeft) -
        parseFloat(style.paddingRight);
    const over = () => probe.getBoundingClientRect().width - room();
    // A line's width is nearly proportional to the font's size: each step
    // takes the size that would fit, in twentieths of a pixel, and at least
    // one of them less.
    for (let i = 0; i < 8 && size > kSmallest && over() > 0; ++i) {
      const fits = size * room() / probe.getBoundingClientRect().width;
      size = Math.max(kSmallest,
                      Math.min(size - 0.05, Math.floor(fits * 20) / 20));
      box.style.fontSize = size + 'px';
    }
    const sideways = over() > 0.5;
    probe.remove();
    box.classList.toggle('sideways', sideways);
    $('sideways').hidden = !sideways;
    atEnd();
  }
  function atEnd() {
    const box = $('report');
    box.classList.toggle(
        'at-end', box.scrollLeft + box.clientWidth >= box.scrollWidth - 1);
  }

  function link(id, bytes, type) {
    if (links[id]) URL.revokeObjectURL(links[id]);
    links[id] = URL.createObjectURL(new Blob([bytes], {type}));
    $(id).href = links[id];
    $(id).removeAttribute('aria-disabled');
  }

  function unlink(id) {
    if (links[id]) URL.revokeObjectURL(links[id]);
    delete links[id];
    $(id).removeAttribute('href');
    $(id).setAttribute('aria-disabled', 'true');
  }

  // The program's messages: each different line once, with the number of
  // times it stands when that is more than one, the most frequent first and
  // those as frequent in the order first seen, under a heading that counts
  // the different lines and all of them. The box shows ten lines and can be
  // made as tall as all.
  function showMessages(lines) {
    const times = new Map();
    for (const line of lines) times.set(line, (times.get(line) || 0) + 1);
    const order = Array.from(times).sort((a, b) => b[1] - a[1]);
    $('messages').textContent = order.map(([line, n]) =>
        line + (n === 1 ? '' : ' (' + number(n) + ' \u00d7)') + '\n').join('');
    $('messages').classList.toggle('long', times.size > 10);
    $('messages').style.height = '';
    const count = (n, one, many) => number(n) + (n === 1 ? one : many);
    $('messages-count').textContent = times.size === lines.length ?
        count(lines.length, ' Meldung', ' Meldungen') :
        count(times.size, ' verschiedene Meldung', ' verschiedene Meldungen') +
            ' (' + number(lines.length) + ' insgesamt)';
    $('messages-box').hidden = lines.length === 0;
  }

  // The program's hints, where the status is.
  function showHints(lines) {
    const hints = lines.filter((line) => line.startsWith('Hinweis:'));
    $('hint').textContent = hints.join('\n');
    $('hint').hidden = hints.length === 0;
  }

  // A note on a range in the program's form whose days are not in the
  // calendar or whose end lies before its start. The program gets the range
  // as typed all the same: the note only says why it counts nothing.
  function rangeNote(range) {
    const match =
        /^(\d\d)\D(\d\d)\D(\d\d)\D(\d\d)\D(\d\d)\D(\d\d)$/.exec(range);
    if (match === null) return '';
    const [from, to] = [match.slice(1, 4), match.slice(4, 7)].map((f) => ({
      text: f.join('.'),
      day: +f[0],
      month: +f[1],
      year: 1900 + +f[2],
    }));
    const missing = [from, to].filter((d) => d.month < 1 || d.month > 12 ||
        d.day < 1 ||
        d.day > new Date(Date.UTC(d.year, d.month, 0)).getUTCDate());
    if (missing.length > 0) {
      return (missing.length === 1 ? 'Diesen Tag gibt es nicht: ' :
                                     'Diese Tage gibt es nicht: ') +
          missing.map((d) => d.text).join(', ');
    }
    const key = (d) => (d.year * 100 + d.month) * 100 + d.day;
    if (key(to) < key(from)) {
      return 'Das Ende liegt vor dem Anfang: kein Tag ist im Zeitraum';
    }
    return '';
  }

  // Shows `html` in a frame made afresh, so that no load of an earlier page
  // is taken for this one's; `html` null leaves the frame empty, and hidden.
  // Once the browser has laid the page out, the status says `built` unless
  // a newer change has come.
  function showFrame(html, mine, built) {
    const frame = $('page').cloneNode(false);
    frame.removeAttribute('srcdoc');
    delete document.body.dataset.frame;
    if (html !== null) {
      frame.addEventListener('load', () => {
        frame.contentWindow.postMessage('height', '*');
        if (mine !== changes) return;
        document.body.dataset.frame = 'loaded';
        $('status').textContent = built;
      });
      // A page without a link would have Tab pass the frame by; its root as
      // a tab stop takes the keys that scroll it. The frame stays sandboxed,
      // in a process of its own, so that laying out a long page does not
      // hold up this one; its one script says how tall the page is, and the
      // frame takes that height. The saved page is the program's, as it was.
      const end = html.lastIndexOf('</body>');
      frame.srcdoc =
          html.slice(0, end).replace('<html ', '<html tabindex="0" ') +
          kMeasure + html.slice(end);
    }
    $('page').replaceWith(frame);
  }
  // Told once the page has loaded, when this page asks after that, and
  // whenever its height changes while the frame is on the screen: off the
  // screen the browser lays the page out no more than it must, and at its
  // load it may not yet have given the frame its width.
  const kMeasure = '<script>const tell = () => parent.postMessage(' +
      'document.documentElement.getBoundingClientRect().height, "*");' +
      'addEventListener("load", tell);addEventListener("message", tell);' +
      'new ResizeObserver(tell).observe(document.documentElement);<\/script>';
  window.addEventListener('message', (e) => {
    const frame = $('page');
    if (e.source !== frame.contentWindow || !Number.isFinite(e.data)) return;
    const border = frame.offsetHeight - frame.clientHeight;
    frame.style.height = Math.ceil(e.data) + border + 'px';
  });

  // Nothing of an earlier run stays.
  function clear() {
    showLines($('report'), '');
    showFrame(null);
    showMessages([]);
    showHints([]);
    unlink('save-page');
    unlink('save-csv');
  }

  // Which directory the program reads with the configuration the slot
  // holds. Run with nothing more, the program says so on its output
  // ("Error opening 'tm.fon'"), or "Kein Terminalprogramm definiert!" when
  // the configuration names none.
  async function readDirectory() {
    const cfg = slots.cfg;
    if (cfg === directory.cfg) return;
    let name = null;
    if (cfg !== null && cfg.bytes !== null) {
      const tried = await run([{as: 'kalvor.cfg', bytes: cfg.bytes}], []);
      const told = why(tried.code, decode(tried.out).split('\n'));
      const opening = /^Error opening '(.+)'$/.exec(told[0] ?? '');
      if (opening !== null) name = opening[1];
    }
    directory = {cfg, name};
  }

  // Runs the program on what the slots hold with the options, once for each
  // output, and shows what it wrote; or says what is missing for a run: the
  // configuration, the log, and the directory once the configuration has
  // named it.
  async function price(mine) {
    if (mine !== changes) return;
    await readDirectory();
    if (mine !== changes) return;
    showSlot('fon');
    rangeRead = $('opt-range').value;
    $('range-note').textContent = rangeNote(rangeRead.trim());
    const missing = ['cfg', 'fon', 'log'].filter((kind) =>
        slots[kind] === null && (kind !== 'fon' || directoryNamed()));
    if (missing.length > 0) {
      clear();
      $('status').textContent = 'Es fehlt noch: ' + missing.map((kind) =>
          kKinds[kind].the + ' (' + usual(kind) + ')').join(' und ');
      document.body.dataset.state = 'done';
      return;
    }
    $('status').textContent = 'Wird berechnet \u2026';
    const files = named();
    const tail = ['--', slots.log.name];
    const args = options();
    let report, page, csv;
    try {
      report = await run(files, ['--utf8', ...args, ...tail]);
      if (mine !== changes) return;
      page = await run(files, ['--html', ...args, ...tail]);
      if (mine !== changes) return;
      csv = await run(files, ['--csv', ...args, ...tail]);
    } catch (e) {
      if (mine !== changes) return;
      clear();
      $('status').textContent = 'Das Programm lief nicht: ' + e;
      document.body.dataset.state = 'done';
      return;
    }
    if (mine !== changes) return;
    const lines = decode(page.err).split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const code = 'R\u00fcckgabewert ' + page.code;
    if (page.code === 0) {
      showLines($('report'), decode(report.out));
      // The warnings stand in the status, after the number of them.
      const warned = warnings(lines);
      const several = args.filter((a) => a.startsWith('--tariff=')).length > 1;
      const done = code + ': fertig' + (warned.count === 0 ? '' :
          ', ' + number(warned.count) +
          (warned.count === 1 ? ' Warnung' : ' Warnungen') +
          (several ? ' zu den Tarifdateien' : ' zur Tarifdatei'));
      const told = warned.told.map((line) => '\n' + line).join('');
      // The browser lays the page out after the run; a long page takes a
      // while.
      showFrame(decode(page.out), mine, done + told);
      link('save-page', page.out, 'text/html');
      link('save-csv', csv.out, 'text/csv');
      $('status').textContent = done + '; Seite wird aufgebaut \u2026' + told;
    } else {
      // The report would hold the messages alone, and the page and the CSV
      // nothing: the status says what went wrong, the messages say all.
      clear();
      const told = why(page.code, lines);
      $('status').textContent = code + (told.length > 0 ? ': ' : '') +
          told.join('\n');
    }
    showMessages(lines);
    showHints(lines);
    document.body.dataset.state = 'done';
  }

  // A change of the files or the options: what the page shows is that of
  // an earlier state from now until `work` and the run after it are done.
  function begin() {
    document.body.dataset.state = 'running';
    return ++changes;
  }
  function change(work) {
    const mine = begin();
    queue = queue.then(work).then(() => price(mine)).catch((e) => {
      if (mine !== changes) return;
      $('status').textContent = 'Die Seite lief nicht: ' + e;
      document.body.dataset.state = 'done';
    });
  }

  // The template of a tariff file, as the program writes it.
  run([], ['--tariff-template']).then((template) => {
    if (template.code === 0) {
      link('save-template', template.out, 'text/plain;charset=utf-8');
    }
  }, () => {});

  // Each slot's button picks a file for it; the button of the tariff files
  // any number of them. After a slot is emptied its button has the focus.
  for (const kind of [...Object.keys(slots), 'tarif']) {
    const item = $('slot-' + kind);
    item.querySelector('.pick').addEventListener('click', () => {
      pickedFor = kind;
      $('slot-files').multiple = kind === 'tarif';
      $('slot-files').click();
    });
    if (kind === 'tarif') continue;
    item.querySelector('.remove').addEventListener('click', () => {
      item.querySelector('.pick').focus();
      change(() => {
        slots[kind] = null;
        $('taken').replaceChildren();
        showSlots();
      });
    });
  }
  $('pick-files').addEventListener('click', () => $('files').click());
  for (const id of ['files', 'slot-files']) {
    $(id).addEventListener('change', (e) => {
      const files = Array.from(e.target.files);
      const slot = id === 'files' ? null : pickedFor;
      // The same file picked again is a change too.
      e.target.value = '';
      change(() => take(files, slot));
    });
  }
  window.addEventListener('resize', fitReport);
  $('report').addEventListener('scroll', atEnd, {passive: true});
  const drop = $('drop');
  drop.addEventListener('dragover', (e) => {
    e.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    const files = Array.from(e.dataTransfer.files);
    change(() => take(files));
  });
  for (const id of ['opt-l', 'opt-i', 'opt-holidays', 'opt-dated',
                    'opt-euro', 'opt-compare']) {
    $(id).addEventListener('change', () => change(() => {}));
  }
  // The range is read a short pause after the last key, or at once on Enter
  // or when the field is left.
  const range = $('opt-range');
  range.addEventListener('input', () => {
    begin();
    clearTimeout(typing);
    typing = setTimeout(() => {
      typing = null;
      change(() => {});
    }, 500);
  });
  range.addEventListener('change', () => {
    if (typing === null && range.value === rangeRead) return;
    clearTimeout(typing);
    typing = null;
    change(() => {});
  });
})();
