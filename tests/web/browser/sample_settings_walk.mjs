// The sample's light web server, whose settings lead through the settings
// page: node sample_settings_walk.mjs BASE_URL PASSWORD SHOTS_DIR PASSWORD_OF_THE_SETTING
// The release with the type "Custom", the light web server instead of the
// classic one, the settings sent first as they come (the status page's
// password empty), then with the password; the progress to its end.
import { note, runWalk } from './walk_steps.mjs';
import { chooseRelease, shownSettings, watchProgress, watchUntilDone } from './job_steps.mjs';

const path = (page) => new URL(page.url()).pathname;

await runWalk(async (page, walk) => {
  const [statusPassword] = walk.args;
  await watchProgress(page);
  note(`after the release: ${await chooseRelease(page, walk, 'talvo', 'TALVO_18_0_2', 'Custom')}`);
  await page.check('#talvo_websrv-light');
  await walk.shot('light-server');
  await walk.navigate(() => page.click('#continue_button'));
  note(`after the components: ${path(page)}`);
  note(`settings: ${await shownSettings(page)}`);
  await walk.shot('settings');

  await walk.navigate(() => page.click('#submit_params'));
  note(`sent as they came: ${path(page)} ${await shownSettings(page)}`);
  await walk.shot('settings-refused');
  await page.fill('#talvo_status_password', statusPassword);
  await page.selectOption('#talvo_workers', '2');
  await page.click('#submit_params');
  await watchUntilDone(page, walk, ['talvo']);
});
