// node screenshot.mjs PAGE EXAMPLE-FOLDER PICTURE [CHROMIUM [WIDTHxHEIGHT]]:
// gives the example's three files to kalvor-web.html in headless chromium,
// on a fixed day in Berlin, in a window of 1000 x 2400 or the size given
// (one narrower than 500 pixels as a phone's), and writes a picture of the
// page after the run. Needs playwright-core (npm ci in this folder).
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {chromium} from 'playwright-core';

const [page, folder, picture, executable, size] = process.argv.slice(2);
const [width, height] = (size || '1000x2400').split('x').map(Number);
const phone = width < 500;
const browser = await chromium.launch({
  executablePath: executable || undefined,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--hide-scrollbars'],
});
const context = await browser.newContext({
  timezoneId: 'Europe/Berlin',
  viewport: {width, height},
  ...(phone ? {deviceScaleFactor: 2, isMobile: true, hasTouch: true} : {}),
});
await context.clock.setFixedTime(new Date('1995-05-13T12:00:00+02:00'));
const tab = await context.newPage();
await tab.goto(pathToFileURL(path.resolve(page)).href);
const files = fs.readdirSync(folder).map((f) => path.join(folder, f));
await tab.setInputFiles('#files', files);
await tab.waitForFunction(() => document.body.dataset.state === 'done' &&
                                 document.body.dataset.frame === 'loaded');
await tab.screenshot({path: picture, fullPage: true});
await browser.close();
