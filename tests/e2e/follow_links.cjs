// Opens each index named on the command line in headless Chromium and follows every link of
// its table with a click, as a reader would: each must load a page (not an error page, not the
// index) whose text holds the description of the link's own row, which every source of the
// test tree has as its own. Prints one line per index and exits 1 on the first broken link.
// usage: node follow_links.cjs PUPPETEER_CORE_DIR INDEX...
'use strict';
const path = require('path');
const { launchChromium } = require('../support/chromium.cjs');
const { pathToFileURL } = require('url');

const [driverDir, ...indexes] = process.argv.slice(2);
const puppeteer = require(path.join(driverDir, 'node_modules', 'puppeteer-core'));

function fileUrl(utf8Path) {
    // Each byte of the path's UTF-8 but the plain ones is percent-encoded, so the URL names
    // exactly those bytes.
    const bytes = Buffer.from(utf8Path, 'utf8');
    let url = 'file://';
    for (const b of bytes) {
        const c = String.fromCharCode(b);
        url += /[A-Za-z0-9/._~-]/.test(c) ? c : '%' + b.toString(16).toUpperCase().padStart(2, '0');
    }
    return url;
}

async function main() {
    const { browser, close } = await launchChromium(puppeteer);
    let broken = 0;
    try {
        const page = await browser.newPage();
        for (const index of indexes) {
            const indexUrl = fileUrl(index);
            const response = await page.goto(indexUrl);
            if (!response || !response.ok()) {
                throw new Error(`${index}: the index does not open`);
            }
            const rows = await page.$$eval('table tr', (trs) =>
                trs.slice(1).map((tr) => tr.cells[1].textContent.replace(/\u00a0$/, '')));
            for (let i = 0; i < rows.length; i++) {
                if (i > 0) {
                    await page.goto(indexUrl);
                }
                const link = (await page.$$('table a'))[i];
                const href = await link.evaluate((a) => a.getAttribute('href'));
                let text = '';
                let url = '';
                try {
                    const [nav] = await Promise.all([page.waitForNavigation(), link.click()]);
                    url = page.url();
                    text = nav && nav.ok() ? await page.evaluate(() => document.body.innerText) : '';
                } catch (e) {
                    text = '';
                }
                if (rows[i] === '' || url === indexUrl || !text.includes(rows[i])) {
                    console.log(`broken: ${href} (row "${rows[i]}") opened ${url || 'nothing'}`);
                    ++broken;
                }
            }
            console.log(`${rows.length} links followed in ${path.basename(path.dirname(index))}`);
        }
    } finally {
        await close();
    }
    process.exit(broken === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e.message);
    process.exit(1);
});
