// The entries of an installed product on the summary page:
// node walk_installed_entries.mjs BASE_URL PASSWORD SHOTS_DIR [COMPONENT]
// The update entry opens the tree in update mode, the add entry in add and
// remove mode (each tree printed, see componentTrees); in the latter the
// COMPONENT, when named, is ticked and the choice posted.
import { note, runWalk, shownLegend, shownPicture } from './walk_steps.mjs';

const path = (page) => new URL(page.url()).pathname;

await runWalk(async (page, walk) => {
  const [component] = walk.args;
  note(`after login: ${path(page)}`);
  const entries = await page.$$eval('ul.tools li', (items) => items.map((li) =>
    `${li.className.replace('tools-item ', '')} ${li.querySelector('a') ? 'link' : 'no link'}`));
  note(`entries: ${entries.join(', ')}`);
  const warnings = async () => (await page.$$eval('.msg-warning', (boxes) => boxes.filter((box) =>
    box.checkVisibility()).map((box) => box.textContent.replace(/\s+/g, ' ').trim()))).join(' | ');
  note(`summary says: ${await warnings()}`);
  await walk.go('/iup.html');
  await walk.shot('releases');
  note(`releases say: ${await warnings()}`);
  await walk.go('/summary.html');

  // With nothing to update the entry is no link; the page is asked for all
  // the same.
  if (await page.locator('li.update_components a').count() > 0)
    await walk.follow(() => page.click('li.update_components a'), '/update_components.html');
  else
    await walk.go('/update_components.html');
  await walk.shot('update-entry');
  note(`update: legend ${await page.locator('p.legend').count()} back ${await page.isVisible('#back_button')} ` +
       `header ${await shownPicture(page, '#content .page-header')}`);
  for (const line of await walk.trees()) note(`update: ${line}`);

  await walk.go('/summary.html');
  await walk.follow(() => page.click('li.add_remove_components a'), '/add_components.html');
  await walk.shot('add-entry');
  note(`add: legend ${await page.locator('p.legend').count()} back ${await page.isVisible('#back_button')} ` +
       `header ${await shownPicture(page, '#content .page-header')}`);
  note(`add: legend shows ${await shownLegend(page)}`);
  for (const line of await walk.trees()) note(`add: ${line}`);
  if (!component) return;

  const box = page.locator('.sh-box:has(input[name="talvo_components"])');
  const uninstalledShown = box.locator('input.show-not-installed');
  if (await uninstalledShown.count() > 0) await uninstalledShown.uncheck();
  await box.locator(`li[data-id="${component}"] > .title input.chbox`).check();
  await walk.shot('add-chosen');
  for (const line of await walk.trees()) note(`chosen: ${line}`);
  await walk.navigate(() => page.click('#continue_button'));
  await walk.shot('add-posted');
  note(`after posting: ${path(page)}`);
});
