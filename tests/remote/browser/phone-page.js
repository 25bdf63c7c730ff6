// Loads the phone page in Debian's chromium, as a phone held upright shows
// it, through the pairing link given, and taps 系統 1 区間 1 リセット, then
// データ送り. Prints one JSON line: the row and stop the page showed after
// each, and (with a second argument) saves a screenshot there.
'use strict';
const { chromium } = require(process.env.FERNOA_PLAYWRIGHT_CORE);

// Polled from here: the page's own policy lets no script be made in it.
async function until(page, selector, passes, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const text = await page.textContent(selector);
    if (passes(text)) return text;
    if (Date.now() > end) throw new Error(selector + ' still shows ' + JSON.stringify(text));
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Once the row shown is another than before.
async function shownRow(page, before) {
  await until(page, '#row', (t) => t !== before, 30000);
  return { row: await page.textContent('#row'), stop: await page.textContent('#stop') };
}

(async () => {
  const [link, screenshot] = process.argv.slice(2);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true });
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.goto(link);
    // The events' first state: the page knows the display.
    await page.waitForSelector('#fares span', { timeout: 10000 });
    const before = await page.textContent('#row');
    for (const key of ['#keyRoute', '[data-digit="1"]', '#keySection', '[data-digit="1"]', '#keyReset'])
      await page.tap(key);
    // The route set answered (after its lamp test): the next tap is taken.
    await page.waitForSelector('body:not(.sending)', { timeout: 30000 });
    const afterReset = await shownRow(page, before);
    await page.tap('[data-command="next"]');
    await page.waitForSelector('body:not(.sending)', { timeout: 30000 });
    const afterNext = await shownRow(page, afterReset.row);
    if (screenshot)
      await page.screenshot({ path: screenshot });
    console.log(JSON.stringify({ url: new URL(page.url()).pathname + new URL(page.url()).search, afterReset, afterNext }));
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(String(e));
  process.exit(1);
});
