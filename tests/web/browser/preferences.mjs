// The preferences page through Debian's chromium:
// node preferences.mjs BASE_URL SECRET SHOTS_DIR
// Prints one line per step; the test compares them. Exits 1 on a failure,
// and any script error of the page is a failure.
import { chromium } from 'playwright-core';

const [base, secret, shots] = process.argv.slice(2);
const note = (text) => { console.log(text); };
const errors = [];

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

try {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  const shown = async (...ids) => {
    const states = [];
    for (const id of ids) states.push(`${id} ${(await page.isVisible(`#${id}`)) ? 'shown' : 'hidden'}`);
    return states.join(', ');
  };
  const blocks = ['mirror-url-block', 'source-path-block', 'target-path-block', 'proxy-section', 'proxyBlock',
                  'proxy-auth'];

  await page.goto(`${base}/?secret=${secret}`);
  await page.goto(`${base}/preferences.html`);
  await page.screenshot({ path: `${shots}/preferences-1-loaded.png`, fullPage: true });
  note(`loaded: ${await shown(...blocks)}`);
  note(`password: type ${await page.getAttribute('#proxy_pwd', 'type')} value '${await page.inputValue('#proxy_pwd')}'`);

  await page.selectOption('#srctype', 'local');
  note(`local: ${await shown(...blocks.slice(0, 4))}`);
  await page.selectOption('#srctype', 'official');
  note(`official: ${await shown(...blocks.slice(0, 4))}`);

  await page.click('#proxy_auth');
  note(`auth ticked: ${await shown('proxy-auth')}`);
  await page.click('#use_proxy');
  note(`proxy unticked: ${await shown('proxyBlock')}`);
  await page.click('#use_proxy');
  note(`proxy ticked: ${await shown('proxyBlock')}`);

  await page.selectOption('#srctype', 'mirror');
  await page.fill('#mirror_url', ' http://n.example/talvo/ ');
  await page.fill('#proxy_user', 'agent');
  await page.selectOption('select[name=login_locale]', 'de_DE');
  await page.screenshot({ path: `${shots}/preferences-2-changed.png`, fullPage: true });
  await Promise.all([page.waitForURL('**/summary.html'), page.click('#save')]);
  note(`after post: ${new URL(page.url()).pathname}`);
} catch (failure) {
  note(`failed: ${failure.message}`);
  process.exitCode = 1;
} finally {
  for (const error of errors) note(`page error: ${error}`);
  if (errors.length > 0) process.exitCode = 1;
  await browser.close();
}
