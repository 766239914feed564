// The release selection page through Debian's chromium:
// node releases.mjs BASE_URL SECRET SHOTS_DIR
// Prints one line per step; the test compares them. Exits 1 on a failure,
// and any script error of the page is a failure.
import { launchChromium } from './chromium.mjs';

const [base, secret, shots] = process.argv.slice(2);
const note = (text) => { console.log(text); };
const errors = [];

const browser = await launchChromium();

try {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${base}/?secret=${secret}`);
  await page.goto(`${base}/iup.html`);
  await page.screenshot({ path: `${shots}/releases-1-loaded.png` });

  const types = await page.$$eval('#itypes_a option', (options) => options.map((o) => o.textContent).join(','));
  note(`a: checker disabled ${await page.isDisabled('#checker_a')} release hidden ${await page.isHidden('#rels_a')}`);
  note(`a: types ${types} enabled ${await page.isEnabled('#itypes_a')}`);
  note(`a: description ${await page.textContent('#a_itypes_desc')}`);
  note(`submit enabled ${await page.isEnabled('#submitProds')}`);

  await page.selectOption('#itypes_a', 'Custom');
  await page.dispatchEvent('#itypes_a', 'click');
  note(`a: description ${await page.textContent('#a_itypes_desc')}`);
  await page.check('#checker_b');
  note(`selected ${await page.inputValue('#selected_products')}`);
  await page.screenshot({ path: `${shots}/releases-2-chosen.png` });
  await Promise.all([page.waitForURL('**/examine.html'), page.click('#submitProds')]);
  note(`after post: ${new URL(page.url()).pathname}`);
} catch (failure) {
  note(`failed: ${failure.message}`);
  process.exitCode = 1;
} finally {
  for (const error of errors) note(`page error: ${error}`);
  if (errors.length > 0) process.exitCode = 1;
  await browser.close();
}
