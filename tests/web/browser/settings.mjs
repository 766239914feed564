// The installation settings page through Debian's chromium:
// node settings.mjs BASE_URL SECRET SHOTS_DIR
// Prints one line per step; the test compares them. Exits 1 on a failure,
// and any script error of the page is a failure.
import { note, runSteps } from './page_steps.mjs';

const [base, secret, shots] = process.argv.slice(2);

await runSteps(base, secret, async (page) => {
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
}, { dialogsAreErrors: true });
