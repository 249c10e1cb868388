// Opens a site written by quillmark-cli project --site from disk (file://) in headless Chromium,
// as a reader would, and checks it: every link of every page is relative and leads to a page
// that loads and, for a link with a fragment, holds the element it names; the search box finds
// each procedure named on the command line by a word of its description, and its hit lands on
// the procedure's anchor; at 375 px wide no page scrolls sideways; the dark scheme is dark; and
// no page logs an error or fails to load a file. Prints what it checked; exits 1 on a fault.
// With --search-only, only the search is checked (a large site, whose search data comes in
// parts).
// Each PAGE~TEXT names a text that the page must show as written.
// usage: node site_browser.cjs PUPPETEER_CORE_DIR [--search-only] SITE_DIR WORD=PAGE#ANCHOR...
//        [PAGE~TEXT...] [--cross-links=N]
'use strict';
const fs = require('fs');
const path = require('path');
const { launchChromium } = require('../support/chromium.cjs');

const [driverDir, ...rest] = process.argv.slice(2);
const searchOnly = rest[0] === '--search-only';
const [siteDir, ...given] = searchOnly ? rest.slice(1) : rest;
// --cross-links=N: the site's pages hold at least N cross-references (class qm-ref).
const minCrossLinks = Number((given.find((c) => c.startsWith('--cross-links=')) || '=0').split('=')[1]);
const checks = given.filter((c) => !c.startsWith('--cross-links='));
// WORD=PAGE#ANCHOR is a search; PAGE~TEXT a text the page must show as written.
const shows = checks.filter((c) => /^[^=]*~/.test(c)).map((c) => {
    const at = c.indexOf('~');
    return [c.slice(0, at), c.slice(at + 1)];
});
const searches = checks.filter((c) => !/^[^=]*~/.test(c));
const puppeteer = require(path.join(driverDir, 'node_modules', 'puppeteer-core'));

const faults = [];
function fault(text) {
    faults.push(text);
    console.log(`FAULT: ${text}`);
}

// The file URL of a name in the site folder (its folders below it separated by "/"), its bytes as
// they are on disk.
function fileUrl(nameBytes) {
    let url = 'file://' + encodeURI(path.resolve(siteDir)).replace(/#/g, '%23') + '/';
    for (const b of nameBytes) {
        const c = String.fromCharCode(b);
        url += /[A-Za-z0-9._~\/-]/.test(c) ? c : '%' + b.toString(16).toUpperCase().padStart(2, '0');
    }
    return url;
}

// The bytes of the local path a file URL names.
function pathBytes(url) {
    const p = new URL(url).pathname;
    const bytes = [];
    for (let i = 0; i < p.length; i++) {
        if (p[i] === '%') {
            bytes.push(parseInt(p.substr(i + 1, 2), 16));
            i += 2;
        } else {
            bytes.push(...Buffer.from(p[i], 'utf8'));
        }
    }
    return Buffer.from(bytes);
}

async function main() {
    const { browser, close } = await launchChromium(puppeteer);
    try {
        const page = await browser.newPage();
        page.on('console', (m) => {
            if (m.type() === 'error') {
                fault(`console error on ${page.url()}: ${m.text()}`);
            }
        });
        page.on('pageerror', (e) => fault(`script error on ${page.url()}: ${e.message}`));
        page.on('requestfailed', (r) => fault(`${r.url()} did not load: ${r.failure().errorText}`));

        // The pages, in the folders below too: a site's pages mirror the sources' folders.
        const names = [];
        (function walk(dir, prefix) {
            for (const e of fs.readdirSync(dir, { encoding: 'buffer', withFileTypes: true })) {
                const name = Buffer.concat([prefix, e.name]);
                if (e.isDirectory()) {
                    walk(Buffer.concat([dir, Buffer.from('/'), e.name]), Buffer.concat([name, Buffer.from('/')]));
                } else if (e.name.toString('latin1').endsWith('.htm')) {
                    names.push(name);
                }
            }
        })(Buffer.from(siteDir), Buffer.alloc(0));
        const pages = names.map(fileUrl);
        const nested = pages.find((u) => u.slice(fileUrl(Buffer.alloc(0)).length).includes('/'));
        const index = fileUrl(Buffer.from('index.htm'));
        if (!pages.includes(index)) {
            fault('the site has no index.htm');
        }

        // Every link of every page, relative, to a file of the site.
        const targets = new Set();
        const pictured = [];  // the pages with a picture of their neighbours
        let crossLinks = 0;  // of the cross-references: to a name's page or anchor
        for (const url of searchOnly ? [] : pages) {
            const response = await page.goto(url);
            if (!response || !response.ok()) {
                fault(`${url} does not open`);
                continue;
            }
            // A comment's HTML stays in its field: no style or script of its own, no link
            // that holds the page's own parts, every row of the index shown.
            const leaks = await page.evaluate(() => [
                ...[...document.querySelectorAll('body style, body script')].map((e) => `<${e.localName}>`),
                ...[...document.querySelectorAll('a section, a nav, a h1, a h2, a tr, a table')]
                    .map((e) => `<${e.localName}> in a link`)]);
            for (const leak of leaks) {
                fault(`${url}: ${leak}`);
            }
            if (url === index) {
                const rows = await page.$$eval('.qm-files tbody tr:not(.qm-folder)', (es) =>
                    es.filter((e) => e.offsetParent !== null).length);
                // The page of the modules that the most others use is no file's.
                const files = pages.filter((u) => u !== index && !u.endsWith('/modules.htm'));
                if (rows !== files.length) {
                    fault(`the index shows ${rows} rows for ${files.length} pages`);
                }
            }
            const links = await page.$$eval('a[href], link[href], script[src]', (es) =>
                es.map((e) => {
                    const raw = e.getAttribute('href') || e.getAttribute('src');
                    // A link of an inline SVG (a picture's box) has no URL of its own to read.
                    const url = typeof e.href === 'string' ? e.href
                        : e.src || new URL(raw, document.baseURI).href;
                    return { raw, url, cross: e.classList.contains('qm-ref') || !!e.closest('svg') };
                }));
            crossLinks += links.filter((l) => l.cross).length;
            if (await page.$('.qm-graph svg')) {
                pictured.push(url);
            }
            for (const link of links) {
                // A comment's own link to the web leads out of the site, as it should.
                if (/^(https?|mailto):/.test(link.raw)) {
                    continue;
                }
                if (/^[a-z][a-z0-9+.-]*:|^\/|^\\/i.test(link.raw)) {
                    fault(`${url}: ${link.raw} is not relative`);
                }
                if (!link.url.startsWith('file:') || !fs.existsSync(pathBytes(link.url))) {
                    fault(`${url}: ${link.raw} leads to no file of the site`);
                } else if (link.url.includes('#') || link.url.endsWith('.htm')) {
                    targets.add(link.url);
                }
            }
        }
        // Each page and anchor the links lead to, opened as a click opens it.
        for (const url of targets) {
            // From elsewhere, so that the page loads anew rather than only scrolls.
            await page.goto('about:blank');
            const response = await page.goto(url);
            const hash = new URL(url).hash;
            const found = await page.evaluate(() => {
                const id = decodeURIComponent(location.hash.slice(1));
                return id === '' || document.getElementById(id) !== null;
            });
            if (!response || !response.ok() || !found) {
                fault(`${url} does not lead to ${hash ? 'its anchor' : 'a page'}`);
            }
        }
        if (!searchOnly) {
            console.log(`${pages.length} pages, ${targets.size} link targets checked`);
            console.log(`${crossLinks} cross-references followed`);
            if (minCrossLinks > crossLinks) {
                fault(`only ${crossLinks} cross-references, not ${minCrossLinks} or more`);
            }
        }
        for (const [name, text] of shows) {
            await page.goto(fileUrl(Buffer.from(name)));
            const shown = await page.evaluate(() => document.body.innerText);
            if (!shown.includes(text)) {
                fault(`${name} does not show "${text}"`);
            }
        }
        if (shows.length > 0) {
            console.log(`${shows.length} comment texts shown as written`);
        }

        // The search, from the index and from a page, each time typed as a reader types.
        // A search with "^" before its words wants its hit first, ranked above the others.
        for (const search of searches) {
            const [words, expected] = search.split('=');
            const first = words.startsWith('^');
            const word = first ? words.slice(1) : words;
            // The hit's link, relative to the page it is shown on.
            const target = new URL(expected, index).href;
            const froms = searchOnly ? [index] : [index, pages.find((u) => u !== index && u !== nested)];
            if (!searchOnly && nested) {
                froms.push(nested);
            }
            for (const from of froms) {
                await page.goto(from);
                await page.type('.qm-search input', word);
                const hit = await page.waitForFunction((want) => {
                    for (const a of document.querySelectorAll('.qm-results a')) {
                        if (a.href === want) {
                            return a;
                        }
                    }
                    return null;
                }, { timeout: 10000 }, target).catch(() => null);
                if (!hit) {
                    fault(`searching "${word}" from ${from} shows no hit for ${expected}`);
                    continue;
                }
                const shown = await page.evaluate((h) => ({
                    first: document.querySelector('.qm-results a').href,
                    marks: [...h.querySelectorAll('mark')].map((m) => m.textContent) }), hit);
                if (first && shown.first !== target) {
                    fault(`searching "${word}" from ${from} shows ${shown.first} first, not ${expected}`);
                }
                if (shown.marks.length === 0) {
                    fault(`searching "${word}" from ${from} marks no word in the hit`);
                }
                await Promise.all([
                    page.waitForFunction((want) => location.href === want, {}, target),
                    hit.asElement().click(),
                ]);
                const landed = await page.evaluate(() => {
                    const target = document.getElementById(decodeURIComponent(location.hash.slice(1)));
                    if (!target) {
                        return 'no element with the anchor';
                    }
                    const top = target.getBoundingClientRect().top;
                    return top >= 0 && top < window.innerHeight ? '' : `the anchor is at ${top} px`;
                });
                if (landed) {
                    fault(`searching "${word}" from ${from}: ${landed}`);
                }
            }
            console.log(`search "${word}" leads to ${expected}`);
        }

        if (searchOnly) {
            return;
        }

        // The keyboard: "/" finds the box, the arrows move through the hits and back, and the
        // words brought in ?q= fill the box, focused, with its hits shown.
        if (searches.length > 0) {
            const word = searches[0].split('=')[0].replace(/^\^/, '');
            await page.goto(pages.find((u) => u !== index));
            await page.keyboard.press('/');
            const focused = () => page.evaluate(() => {
                const a = document.activeElement;
                const links = [...document.querySelectorAll('.qm-results a')];
                return a.matches('.qm-search input') ? 'box' : links.indexOf(a);
            });
            if (await focused() !== 'box') {
                fault('"/" does not find the search box');
            }
            await page.keyboard.type('the');
            await page.waitForSelector('.qm-results a', { timeout: 10000 }).catch(() => null);
            const steps = [['ArrowDown', 0], ['ArrowDown', 1], ['ArrowUp', 0], ['Escape', 'box']];
            for (const [key, want] of steps) {
                await page.keyboard.press(key);
                const got = await focused();
                if (got !== want) {
                    fault(`${key} moves the focus to ${got}, not ${want}`);
                }
            }
            await page.goto(index + '?q=' + encodeURIComponent(word));
            await page.waitForSelector('.qm-results a', { timeout: 10000 }).catch(() => null);
            const brought = await page.evaluate(() => ({
                value: document.querySelector('.qm-search input').value,
                focused: document.activeElement.matches('.qm-search input'),
                hits: document.querySelectorAll('.qm-results a').length }));
            if (brought.value !== word || !brought.focused || brought.hits === 0) {
                fault(`?q=${word} gives ${JSON.stringify(brought)}`);
            }
            console.log('the keyboard and ?q= checked');
        }
        // A phone: 375 px wide, every page without sideways scrolling, search results shown too.
        await page.setViewport({ width: 375, height: 740, isMobile: true, hasTouch: true });
        for (const url of pages) {
            await page.goto(url);
            if (searches.length > 0) {
                await page.type('.qm-search input', searches[0].split('=')[0]);
                await page.waitForSelector('.qm-results a', { timeout: 10000 }).catch(() => null);
            }
            // On a phone the layout grows to what it holds (innerWidth with it); the screen's
            // width is the root element's client width.
            const wide = await page.evaluate(() => ({
                scroll: document.documentElement.scrollWidth,
                view: document.documentElement.clientWidth }));
            if (wide.scroll > wide.view) {
                fault(`${url} is ${wide.scroll} px wide at ${wide.view} px`);
            }
            // The search box's placeholder is read whole.
            const room = await page.evaluate(() => {
                const i = document.querySelector('.qm-search input');
                const cs = getComputedStyle(i);
                const c = document.createElement('canvas').getContext('2d');
                c.font = cs.font;
                return { text: c.measureText(i.placeholder).width,
                         room: i.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight) };
            });
            if (room.text > room.room) {
                fault(`${url}: the placeholder takes ${room.text} px of ${room.room} px`);
            }
        }
        console.log(`${pages.length} pages checked at 375 px`);

        // The dark scheme of the system gives a dark page, the light one a light page.
        for (const [scheme, dark] of [['dark', true], ['light', false]]) {
            await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
            await page.goto(index);
            const rgb = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
            const [r, g, b] = rgb.match(/\d+/g).map(Number);
            if ((r + g + b < 384) !== dark) {
                fault(`the ${scheme} scheme shows a background of ${rgb}`);
            }
            // A picture of a file's neighbours reads in both: its names and lines stand out
            // from the page.
            for (const url of pictured) {
                await page.goto(url);
                const seen = await page.evaluate(() => {
                    const sum = (c) => c.match(/\d+/g).slice(0, 3).map(Number).reduce((a, b) => a + b);
                    const bg = sum(getComputedStyle(document.body).backgroundColor);
                    return [...document.querySelectorAll('.qm-graph text, .qm-graph .edge path')]
                        .map((e) => {
                            const cs = getComputedStyle(e);
                            const ink = e.localName === 'text' ? cs.fill : cs.stroke;
                            return { ink, contrast: Math.abs(sum(ink) - bg) };
                        });
                });
                for (const s of seen.filter((s) => s.contrast < 200)) {
                    fault(`${url}: the picture shows ${s.ink} on the ${scheme} page`);
                }
            }
        }
        console.log(`light and dark schemes checked, ${pictured.length} pictures with them`);
    } finally {
        await close();
    }
    process.exit(faults.length === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e.stack || e.message);
    process.exit(1);
});
