// A new installation of Talvo's "Minimal" type whose bootstrap actions may
// hang: node bootstrap_walk.mjs BASE_URL PASSWORD SHOTS_DIR HANG_FILE
// When HANG_FILE appears while the job runs, the job is cancelled through
// the cancel page ("cancelled" is noted). Notes how the job ended and the
// last lines of its console, or the error that refused it.
import { existsSync } from 'node:fs';

import { note, runWalk } from './walk_steps.mjs';
import { chooseRelease, confirmJobPage, watchProgress, watchUntilDone } from './job_steps.mjs';

await runWalk(async (page, walk) => {
  const [hangFile] = walk.args;
  await watchProgress(page);
  // A build description the installer refuses keeps the release page, with
  // the error in its box.
  let after;
  try {
    after = await chooseRelease(page, walk, 'talvo', 'TALVO_18_0_2', 'Minimal');
  } catch (failure) {
    const box = (await page.isVisible('.msg-error')) ? (await page.textContent('.msg-error')).trim() : 'no error box';
    note(`refused on ${new URL(page.url()).pathname}: ${box}`);
    return;
  }
  note(`after the release: ${after}`);
  await watchUntilDone(page, walk, ['talvo'], {
    whileRunning: async () => {
      const deadline = Date.now() + 200000;
      while (Date.now() < deadline && (await page.isVisible('#progress_indicator'))) {
        if (existsSync(hangFile)) {
          await confirmJobPage(page, walk, '/cancel.html', 'cancel');
          note('cancelled');
          return;
        }
        await page.waitForTimeout(200);
      }
    },
  });
  const output = await page.textContent('#console_content');
  note(`console ends: ${output.trim().split('\n').slice(-3).join(' | ')}`);
});
