// The page's script: it gives the user's files and options to the program,
// runs it once for each output in an instance of its own, and shows what it
// wrote. The program does all the work; this only moves bytes.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const program = WebAssembly.compile(
      Uint8Array.from(atob($('program').textContent.trim()),
                      (c) => c.charCodeAt(0)));

  // The files given last, each with the name the program sees.
  let given = [];
  let runs = 0;  // a run that a newer one has overtaken shows nothing
  const links = {};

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

  // kalvor.cfg, the phone directory under its own name, and the first other
  // file as the log.
  function roles(files) {
    const named = [];
    let log = null;
    for (const f of files) {
      const lower = f.name.toLowerCase();
      if (lower.endsWith('.cfg')) {
        named.push({as: 'kalvor.cfg', bytes: f.bytes});
      } else if (lower.endsWith('.fon')) {
        named.push({as: f.name, bytes: f.bytes});
      } else if (log === null) {
        log = f.name;
        named.push({as: f.name, bytes: f.bytes});
      }
    }
    return {named, log};
  }

  function options() {
    const args = [];
    if ($('opt-l').checked) args.push('/l');
    if ($('opt-i').checked) args.push('/i');
    if ($('opt-holidays').checked) args.push('--holidays');
    if ($('opt-dated').checked) args.push('--dated');
    const range = $('opt-range').value.trim();
    if (range !== '') args.push('/d' + range);
    return args;
  }

  const kWords = {
    0: 'fertig',
    1: 'kein Terminalprogramm, Zeitraum falsch, Dateiname zu lang oder ' +
        'Optionen, die einander ausschlie\u00dfen',
    255: 'Datei nicht zu \u00f6ffnen oder Ausgabe nicht zu schreiben',
  };

  // Puts `text` into the pre `target` in pieces of whole lines, each of which
  // the browser lays out only when it comes into view: a report that lists
  // a large log's calls would otherwise hold up the page for seconds.
  function showLines(target, text) {
    const kLines = 2000;
    const pieces = document.createDocumentFragment();
    for (let at = 0; at < text.length;) {
      let end = at;
      for (let n = 0; n < kLines && end < text.length; ++n) {
        const next = text.indexOf('\n', end);
        end = next < 0 ? text.length : next + 1;
      }
      const piece = document.createElement('span');
      piece.className = 'lines';
      piece.style.containIntrinsicSize = 'auto ' + (1.3 * kLines) + 'em';
      piece.textContent = text.slice(at, end);
      pieces.append(piece);
      at = end;
    }
    target.replaceChildren(pieces);
  }

  function link(id, bytes, type) {
    if (links[id]) URL.revokeObjectURL(links[id]);
    links[id] = URL.createObjectURL(new Blob([bytes], {type}));
    $(id).href = links[id];
  }

  async function price() {
    if (given.length === 0) return;
    const mine = ++runs;
    document.body.dataset.state = 'running';
    $('status').textContent = 'Wird berechnet \u2026';
    const {named, log} = roles(given);
    const tail = log === null ? [] : ['--', log];
    const args = options();
    const decode = (bytes) => new TextDecoder().decode(bytes);
    let report, page, csv;
    try {
      report = await run(named, ['--utf8', ...args, ...tail]);
      page = await run(named, ['--html', ...args, ...tail]);
      csv = await run(named, ['--csv', ...args, ...tail]);
    } catch (e) {
      if (mine !== runs) return;
      $('status').textContent = 'Das Programm lief nicht: ' + e;
      document.body.dataset.state = 'done';
      return;
    }
    if (mine !== runs) return;
    showLines($('report'), decode(report.out));
    // The browser lays the page out after the run; a long page takes a while.
    delete document.body.dataset.frame;
    $('page').srcdoc = decode(page.out);
    $('messages').textContent = decode(page.err);
    $('status').textContent = 'R\u00fcckgabewert ' + page.code + ': ' +
        (kWords[page.code] || 'unbekannt');
    link('save-page', page.out, 'text/html');
    link('save-csv', csv.out, 'text/csv');
    document.body.dataset.state = 'done';
  }

  async function take(list) {
    // A file the browser cannot read is not given: the program says so.
    given = await Promise.all(Array.from(list, async (f) => ({
      name: f.name,
      bytes: await f.arrayBuffer().then((b) => new Uint8Array(b), () => null),
    })));
    const chosen = $('chosen');
    chosen.textContent = '';
    for (const f of given) {
      const item = document.createElement('li');
      item.textContent = f.name + (f.bytes === null ? ' (nicht lesbar)' :
                                   ' (' + f.bytes.length + ' Bytes)');
      chosen.append(item);
    }
    await price();
  }

  $('page').addEventListener('load', () => {
    document.body.dataset.frame = 'loaded';
  });
  $('files').addEventListener('change', (e) => take(e.target.files));
  const drop = $('drop');
  drop.addEventListener('dragover', (e) => {
    e.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    take(e.dataTransfer.files);
  });
  for (const id of ['opt-l', 'opt-i', 'opt-holidays', 'opt-dated']) {
    $(id).addEventListener('change', price);
  }
  $('opt-range').addEventListener('change', price);
})();
