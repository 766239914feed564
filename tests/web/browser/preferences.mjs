// The preferences page through Debian's chromium:
// node preferences.mjs BASE_URL SECRET SHOTS_DIR
// Prints one line per step; the test compares them. Exits 1 on a failure,
// and any script error of the page is a failure.
import { note, runSteps } from './page_steps.mjs';

const [base, secret, shots] = process.argv.slice(2);

await runSteps(base, secret, async (page) => {
  const shown = async (...ids) => {
    const states = [];
    for (const id of ids) states.push(`${id} ${(await page.isVisible(`#${id}`)) ? 'shown' : 'hidden'}`);
    return states.join(', ');
  };
  const blocks = ['mirror-url-block', 'source-path-block', 'target-path-block', 'proxy-section', 'proxyBlock',
                  'proxy-auth'];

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
});
