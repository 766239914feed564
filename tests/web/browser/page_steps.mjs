// What every page script shares: Debian's chromium through playwright-core,
// one page logged in, a line per step on standard output, and exit status 1
// on a failure or on any script error of the page.
import { launchChromium } from './chromium.mjs';

export const note = (text) => { console.log(text); };

// Runs `steps(page)` on a fresh page after `logIn(page)`. With
// `dialogsAreErrors`, a question or alert of the page is dismissed and counts
// as a script error. `contextOptions` go to the browser context; on a failure
// the page is photographed to `failureShot` when one is named.
export async function runOnPage(logIn, steps,
                                { dialogsAreErrors = false, contextOptions = {}, failureShot = '' } = {}) {
  const errors = [];
  const browser = await launchChromium();
  let page;
  try {
    const context = await browser.newContext(contextOptions);
    page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    if (dialogsAreErrors)
      page.on('dialog', (dialog) => { errors.push(`dialog: ${dialog.message()}`); dialog.dismiss(); });
    await logIn(page);
    await steps(page);
  } catch (failure) {
    note(`failed: ${failure.message}`);
    process.exitCode = 1;
    if (page && failureShot) await page.screenshot({ path: failureShot, fullPage: true }).catch(() => {});
  } finally {
    for (const error of errors) note(`page error: ${error}`);
    if (errors.length > 0) process.exitCode = 1;
    await browser.close();
  }
}

// Runs `steps(page)` on a fresh page after the secret login at `base`.
export async function runSteps(base, secret, steps, options = {}) {
  await runOnPage((page) => page.goto(`${base}/?secret=${secret}`), steps, options);
}
