// Catalogue texts with markup through the pages of a new installation:
// node walk_markup.mjs BASE_URL PASSWORD SHOTS_DIR
// Prints, page by page, the texts the catalogue put there (as JSON strings)
// and how many elements of class "injected" the page holds: the catalogue's
// markup must arrive as text, and its scripts must never run (an alert is a
// failure of the walk).
import { continueFromReleases, note, runWalk } from './walk_steps.mjs';

const texts = (page, selector) => page.$$eval(selector, (all) => all.map((e) => e.textContent));

await runWalk(async (page, walk) => {
  const injected = async (name) => note(`${name}: injected ${await page.locator('.injected').count()}`);

  await walk.follow(() => page.click('li.install_upgrade_product a'), '/iup.html');
  await walk.shot('releases');
  await injected('releases');
  note(`products: ${JSON.stringify(await texts(page, 'tr[id^="row_"] .product b'))}`);
  note(`releases: ${JSON.stringify(await texts(page, '#rels_talvo option'))}`);

  await page.check('#checker_talvo');
  note(`caution: ${JSON.stringify(await continueFromReleases(page, walk))}`);
  await walk.shot('installation-types');
  await injected('installation types');
  note(`release: ${JSON.stringify(await texts(page, '#row_talvo label'))}`);
  note(`types: ${JSON.stringify(await texts(page, '#itypes_talvo option'))}`);
  note(`description: ${JSON.stringify(await page.textContent('#talvo_itypes_desc'))}`);
  await page.selectOption('#itypes_talvo', 'Custom');
  await page.dispatchEvent('#itypes_talvo', 'click');
  await walk.follow(() => page.click('#submitProds'), '/select_components.html');
  await walk.shot('components');
  await injected('components');
  note(`product: ${JSON.stringify(await texts(page, '.sh-box h3'))}`);
  note(`components: ${JSON.stringify(await texts(page, '.sh-box li[data-id="base"] > .title .name'))}`);
});
