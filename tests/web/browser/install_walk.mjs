// A new installation from the summary to the installed product:
// node install_walk.mjs BASE_URL PASSWORD SHOTS_DIR LOG_PATH ADMIN_PASSWORD
// The release and "Typical" chosen, the examination's warning ticked (after
// one try without), the settings sent once with a rejected address and once
// with good values, the progress watched to its end, the log downloaded to
// LOG_PATH, and the selection cleared back to the summary.
import { note, runWalk } from './walk_steps.mjs';
import {
  chooseRelease, confirmJobPage, downloadLog, shownSettings, summaryProducts, watchProgress, watchUntilDone,
} from './job_steps.mjs';

await runWalk(async (page, walk) => {
  const [logPath, adminPassword] = walk.args;
  await watchProgress(page);
  note(`after the release: ${await chooseRelease(page, walk, 'talvo', 'TALVO_18_0_2', 'Typical')}`);

  // The examination: its warning, refused without the tick.
  note(`warning: ${(await page.textContent('.warning-name')).trim()}`);
  await walk.shot('examine');
  await Promise.all([page.waitForNavigation(), page.click('#continue')]);
  note(`untouched: ${new URL(page.url()).pathname} ${await page.getAttribute('#strong_yes >> xpath=../..', 'class')}`);
  await walk.shot('examine-refused');
  await page.check('#strong_yes');
  await walk.follow(() => page.click('#continue'), '/cp.html');

  // The settings: a rejected address first.
  note(`settings: ${await shownSettings(page)}`);
  await page.selectOption('#talvo_db', 'pgsql');
  await page.fill('#talvo_admin_pw', adminPassword);
  await page.fill('#talvo_notify', 'not an address');
  await walk.shot('settings');
  await Promise.all([page.waitForNavigation(), page.click('#submit_params')]);
  const marked = await page.$$eval('.form-error-description', (texts) => texts.length);
  note(`rejected: ${new URL(page.url()).pathname} marked ${marked}` +
       ` value ${await page.inputValue('#talvo_notify')} password '${await page.inputValue('#talvo_admin_pw')}'`);
  note(`rejected shows: ${await shownSettings(page)}`);
  await walk.shot('settings-rejected');
  await page.fill('#talvo_notify', 'admin@example.com');
  await page.fill('#talvo_admin_pw', adminPassword);
  await page.click('#submit_params');

  await watchUntilDone(page, walk, ['talvo']);
  note(`success box: ${(await page.textContent('#msg_success')).trim()}`);

  await downloadLog(page, logPath);
  // The OK button's form sends an empty query.
  await Promise.all([page.waitForURL(/\/summary\.html/), page.click('#successor input[type=submit]')]);
  await confirmJobPage(page, walk, '/clear.html', 'clear');
  await page.waitForURL('**/summary.html');
  await walk.shot('cleared');
  note(`cleared to ${new URL(page.url()).pathname}: ${(await summaryProducts(page)).join(', ')}`);
});
