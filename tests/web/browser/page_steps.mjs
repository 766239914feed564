// What every page script shares: Debian's chromium through playwright-core,
// one page logged in with the one-time secret, a line per step on standard
// output, and exit status 1 on a failure or on any script error of the page.
import { launchChromium } from './chromium.mjs';

export const note = (text) => { console.log(text); };

// Runs `steps(page)` on a fresh page after the secret login at `base`.
// With `dialogsAreErrors`, a question or alert of the page is dismissed and
// counts as a script error.
export async function runSteps(base, secret, steps, { dialogsAreErrors = false } = {}) {
  const errors = [];
  const browser = await launchChromium();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    if (dialogsAreErrors)
      page.on('dialog', (dialog) => { errors.push(`dialog: ${dialog.message()}`); dialog.dismiss(); });
    await page.goto(`${base}/?secret=${secret}`);
    await steps(page);
  } catch (failure) {
    note(`failed: ${failure.message}`);
    process.exitCode = 1;
  } finally {
    for (const error of errors) note(`page error: ${error}`);
    if (errors.length > 0) process.exitCode = 1;
    await browser.close();
  }
}
