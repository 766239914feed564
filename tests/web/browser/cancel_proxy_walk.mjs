// An installation cancelled while a package's script runs, with the proxy
// on; then the proxy off and one more component added:
// node cancel_proxy_walk.mjs BASE_URL PASSWORD SHOTS_DIR PROXY_PORT PROXY_USER PROXY_PASSWORD STARTED_FILE
// The package's script makes STARTED_FILE when it begins; the walk cancels
// then.
import { existsSync } from 'node:fs';

import { note, runWalk } from './walk_steps.mjs';
import { chooseRelease, confirmJobPage, setProxy, summaryProducts, watchProgress, watchUntilDone } from './job_steps.mjs';

async function waitForFile(page, path) {
  const deadline = Date.now() + 120000;
  while (!existsSync(path)) {
    if (Date.now() > deadline) throw new Error(`${path} never appeared`);
    await page.waitForTimeout(100);
  }
}

await runWalk(async (page, walk) => {
  const [port, user, password, started] = walk.args;
  await watchProgress(page);
  await setProxy(page, walk, '127.0.0.1', port, user, password);
  note(`proxy on: ${await page.isVisible('.msg-error')}`);

  note(`after the release: ${await chooseRelease(page, walk, 'talvo', 'TALVO_18_0_2', 'Minimal')}`);
  await watchUntilDone(page, walk, ['talvo'], {
    whileRunning: async () => {
      await waitForFile(page, started);
      // The progress page is left for the question and comes back after it.
      await confirmJobPage(page, walk, '/cancel.html', 'cancel');
      note(`after cancel: ${new URL(page.url()).pathname}`);
    },
  });
  const output = await page.textContent('#console_content');
  note(`console ends: ${output.trim().split('\n').pop()}`);
  // The OK button's form sends an empty query.
  await Promise.all([page.waitForURL(/\/summary\.html/), page.click('#successor input[type=submit]')]);
  note(`summary: ${(await summaryProducts(page)).join(', ')}`);

  await setProxy(page, walk, '', '', '', '');
  await walk.follow(() => page.click('li.add_remove_components a'), '/add_components.html');
  const item = page.locator('li[data-id="mailserver"]');
  await item.locator('input.chbox').first().check();
  await walk.shot('add-mailserver');
  await page.click('#continue_button');
  await watchUntilDone(page, walk, ['talvo']);
});
