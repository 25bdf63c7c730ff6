// Loads the phone page in Debian's chromium through the pairing link given,
// waits until it shows the stop named (the second argument) and prints one
// JSON line: each fare cell of the page as {ticket, fare}, blank cells as
// null; with a third argument it saves a screenshot there.
'use strict';
const { chromium } = require(process.env.FERNOA_PLAYWRIGHT_CORE);

(async () => {
  const [link, stop, screenshot] = process.argv.slice(2);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true });
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.goto(link);
    const end = Date.now() + 10000;
    while ((await page.textContent('#stop')) !== stop) {
      if (Date.now() > end) throw new Error('#stop still shows ' + JSON.stringify(await page.textContent('#stop')));
      await new Promise((r) => setTimeout(r, 50));
    }
    const cells = [];
    for (const cell of await page.$$('#fares span')) {
      const ticket = await cell.$('b');
      if (!ticket) {
        cells.push(null);
        continue;
      }
      const number = Number(await ticket.textContent());
      const text = await cell.textContent();
      cells.push({ ticket: number, fare: Number(text.slice(String(number).length)) });
    }
    if (screenshot)
      await page.screenshot({ path: screenshot, fullPage: true });
    console.log(JSON.stringify(cells));
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(String(e));
  process.exit(1);
});
