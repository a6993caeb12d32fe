// node bench.mjs PAGE FOLDER RUNS [CHROMIUM]: the seconds from giving
// FOLDER's three files to kalvor-web.html to the end of its run, and those of
// pricing again at once with /i (the median of RUNS), once with /l on, as
// the page starts, and once with it off; and the seconds from pricing again
// to the page laid out in its frame. The page runs the program three
// times: --utf8, --html and --csv.
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {chromium} from 'playwright-core';

const [page, folder, runs, executable] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath: executable || undefined,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update',
         '--disable-sync'],
});
const files = fs.readdirSync(folder).filter((f) => !f.startsWith('.'))
                  .map((f) => path.join(folder, f));
const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
const result = {};
for (const listing of [true, false]) {
  const times = [];
  const again = [];
  const shown = [];
  for (let i = 0; i < Number(runs); ++i) {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(path.resolve(page)).href);
    if (!listing) await tab.uncheck('#opt-l');
    await tab.evaluate(() => {
      document.getElementById('files').addEventListener(
          'change', () => { window.given = performance.now(); });
    });
    await tab.setInputFiles('#files', files);
    await tab.waitForFunction(() => document.body.dataset.state === 'done',
                              null, {timeout: 600000});
    times.push(await tab.evaluate(() => (performance.now() - window.given) / 1000));
    // Still usable while the browser lays out the page: an option changed
    // at once is priced again.
    const start = Date.now();
    await tab.check('#opt-i');
    await tab.waitForFunction(() => document.body.dataset.state === 'done',
                              null, {timeout: 600000});
    again.push((Date.now() - start) / 1000);
    // The next round begins once the browser has laid out this page.
    await tab.waitForFunction(() => document.body.dataset.frame === 'loaded',
                              null, {timeout: 600000});
    shown.push((Date.now() - start) / 1000);
    await tab.close();
  }
  result[listing ? 'listed' : 'plain'] = median(times);
  result[listing ? 'listed_again' : 'plain_again'] = median(again);
  result[listing ? 'listed_shown' : 'plain_shown'] = median(shown);
}
await browser.close();
console.log(JSON.stringify(result));
