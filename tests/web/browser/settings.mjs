// The installation settings page through Debian's chromium:
// node settings.mjs BASE_URL SECRET SHOTS_DIR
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
  page.on('dialog', (dialog) => { errors.push(`dialog: ${dialog.message()}`); dialog.dismiss(); });
  await page.goto(`${base}/?secret=${secret}`);
  await page.goto(`${base}/cp.html`);
  const block = (id) => page.$eval(id, (element) => element.style.display);
  await page.screenshot({ path: `${shots}/settings-1-loaded.png` });
  note(`loaded: cert enabled ${await page.isEnabled('#p_cert')}, deep enabled ${await page.isEnabled('#p_deep')}, ` +
       `my block ${await block('#p_db_my')}`);

  await page.uncheck('#p_ssl');
  note(`ssl off: cert enabled ${await page.isEnabled('#p_cert')}, strict enabled ${await page.isEnabled('#p_strict')}`);

  await page.selectOption('#p_db', 'my');
  note(`db my: my block ${await block('#p_db_my')}`);
  await page.selectOption('#p_db', 'pg');
  note(`db pg: my block ${await block('#p_db_my')}`);
  await page.screenshot({ path: `${shots}/settings-2-changed.png` });

  await Promise.all([page.waitForURL('**/examine.html'), page.click('#submit_params')]);
  note(`after post: ${new URL(page.url()).pathname}`);
} catch (failure) {
  note(`failed: ${failure.message}`);
  process.exitCode = 1;
} finally {
  for (const error of errors) note(`page error: ${error}`);
  if (errors.length > 0) process.exitCode = 1;
  await browser.close();
}
