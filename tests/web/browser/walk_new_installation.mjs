// A new installation through the pages, up to the examination:
// node walk_new_installation.mjs BASE_URL PASSWORD SHOTS_DIR
// From the summary to the release page (its rows and the icons it loaded,
// as MD5 sums of the bytes), the release TALVO_18_0_2, the installation type
// "Custom", the component tree, the other web server and the site builder,
// the dependency warning and its confirmation.
import { createHash } from 'node:crypto';
import { continueFromReleases, note, runWalk, shownLegend, shownPicture } from './walk_steps.mjs';

const md5 = (bytes) => createHash('md5').update(bytes).digest('hex');
const path = (page) => new URL(page.url()).pathname;

await runWalk(async (page, walk) => {
  note(`after login: ${path(page)}`);

  const icons = [];
  page.on('response', async (response) => {
    const url = new URL(response.url());
    if (url.pathname.endsWith('_product_icon'))
      icons.push(`${url.pathname}${url.search} ${response.headers()['content-type']} ${md5(await response.body())}`);
  });
  await walk.follow(() => page.click('li.install_upgrade_product a'), '/iup.html');
  await page.waitForLoadState('networkidle');
  await walk.shot('releases');
  const rows = await page.$$eval('tr[id^="row_"]', (trs) => trs.map((tr) =>
    `${tr.querySelector('.product b').textContent} [${[...tr.querySelectorAll('select[name^="rel_"] option')]
      .map((o) => o.value).join(' ')}]`));
  note(`releases: ${rows.join(' ')}`);
  for (const icon of icons.sort()) note(`icon shown: ${icon}`);
  const enabled = await page.request.get(`${walk.base}/get_enabled_product_icon?prod_id=talvo`);
  note(`enabled icon: ${enabled.headers()['content-type']} ${md5(await enabled.body())}`);

  await page.check('#checker_talvo');
  await page.selectOption('#rels_talvo', 'TALVO_18_0_2');
  await walk.shot('release-chosen');
  note(`caution: ${await continueFromReleases(page, walk)}`);
  await walk.shot('installation-types');
  const types = await page.$$eval('#itypes_talvo option', (options) => options.map((o) => o.value));
  note(`types: ${types.join(' ')}; talvo ticked ${await page.isChecked('#checker_talvo')}`);
  await page.selectOption('#itypes_talvo', 'Custom');
  await page.dispatchEvent('#itypes_talvo', 'click');
  note(`custom: ${await page.textContent('#talvo_itypes_desc')}`);
  await walk.follow(() => page.click('#submitProds'), '/select_components.html');
  await walk.shot('components');
  note(`components: header ${await shownPicture(page, '#content .page-header')}; legend ${await shownLegend(page)}`);
  for (const line of await walk.trees()) note(line);

  // Only the core stays; then the other web server of the radio group, and
  // the site builder, which needs the panel and its templates.
  const box = page.locator('.sh-box:has(input[name="talvo_components"])');
  const tick = (id) => box.locator(`li[data-id="${id}"] > .title input.chbox`);
  for (const id of ['panel', 'sitebuilder', 'sitebuilder-templates', 'mailserver']) await tick(id).uncheck();
  await page.check('#talvo_websrv-light');
  await tick('sitebuilder').check();
  await walk.shot('chosen');
  for (const line of await walk.trees()) note(`chosen: ${line}`);
  await walk.navigate(() => page.click('#continue_button'));
  if (await page.locator('#dependencies-warning').count() > 0) {
    await walk.shot('dependency-warning');
    note(`warning: ${(await page.textContent('#dependencies-warning')).replace(/\s+/g, ' ').trim()}`);
    for (const line of await walk.trees()) note(`warned: ${line}`);
    await walk.navigate(() => page.click('#continue_button'));
  }
  await walk.shot('after-components');
  note(`after the components: ${path(page)}`);
});
