// An installation watched on the progress page while another browser logs
// in, which ends this browser's session:
// node session_ended_walk.mjs BASE_URL PASSWORD SHOTS_DIR STARTED_FILE
// The package's script makes STARTED_FILE when it begins; the other login
// comes then. Notes what the first page shows once its session is gone.
import { existsSync } from 'node:fs';

import { note, runWalk } from './walk_steps.mjs';
import { chooseRelease } from './job_steps.mjs';

await runWalk(async (page, walk) => {
  const [started] = walk.args;
  const password = process.argv[3];
  note(`after the release: ${await chooseRelease(page, walk, 'talvo', 'TALVO_18_0_2', 'Minimal')}`);
  const deadline = Date.now() + 120000;
  while (!existsSync(started)) {
    if (Date.now() > deadline) throw new Error(`${started} never appeared`);
    await page.waitForTimeout(100);
  }
  const other = await page.context().browser().newContext({ ignoreHTTPSErrors: true });
  const second = await other.newPage();
  await second.goto(`${walk.base}/`);
  await second.fill('#login', 'root');
  await second.fill('#password', password);
  await Promise.all([second.waitForURL((url) => url.pathname !== '/', { timeout: 20000 }),
                     second.click('#submitter')]);
  note(`second login: ${new URL(second.url()).pathname}`);
  // The first page polls every second; its next poll meets the ended session.
  let shown = 'the progress page';
  for (const until = Date.now() + 15000; Date.now() < until;) {
    if (await page.isVisible('#password').catch(() => false)) {
      shown = 'the login page';
      break;
    }
    await page.waitForTimeout(200);
  }
  await walk.shot('first-after-the-other-login');
  note(`first page: ${shown}`);
  await other.close();
});
