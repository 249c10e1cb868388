// Starts the installed Chromium headless for the browser tests, through puppeteer-core, with a
// profile of its own and none of the background traffic this machine's closed network refuses.
// Returns the browser and a close() that ends it and removes the profile.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

async function launchChromium(puppeteer) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmark-chromium-'));
    const args = [
        '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
        '--remote-debugging-pipe',
    ];
    // The sandbox cannot start as root; an ordinary user keeps it.
    if (process.getuid() === 0) {
        args.push('--no-sandbox');
    }
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        ignoreDefaultArgs: true,
        args: [...args, 'about:blank'],
        pipe: true,
    });
    const close = async () => {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    return { browser, close };
}

module.exports = { launchChromium };
