// The component pages through Debian's chromium:
// node components.mjs BASE_URL SECRET SHOTS_DIR
// Prints one line per step; the test compares them. Exits 1 on a failure,
// and any script error of a page is a failure.
import { note, runSteps } from './page_steps.mjs';

const [base, secret, shots] = process.argv.slice(2);

await runSteps(base, secret, async (page) => {
  const value = (name) => page.inputValue(`input[name="${name}"]`);
  const item = (product, id) => page.locator(`.sh-box:has(input[name="${product}_components"]) li[data-id="${id}"]`);
  const shot = (name) => page.screenshot({ path: `${shots}/components-${name}.png`, fullPage: true });

  await page.goto(`${base}/select_components.html`);
  await shot('1-loaded');
  note(`products ${await page.inputValue('#product_list')}`);
  note(`a shows ${await value('a_components')}`);
  note(`hostile name ${JSON.stringify(await page.locator('.sh-box h3').nth(2).textContent())}`);
  note(`a: extra ${await value('a_extra')} sitebuilder visible ${await item('a', 'sitebuilder').isVisible()}`);

  // Expand the group, collapse it, expand it again.
  const expander = item('a', 'web').locator('> .title > .expander');
  await expander.click();
  const expanded = await item('a', 'sitebuilder').isVisible();
  await expander.click();
  const collapsed = await item('a', 'sitebuilder').isVisible();
  await expander.click();
  note(`expand ${expanded} collapse ${collapsed}`);

  // Installed components are hidden until the box is unticked; the radio
  // group goes with its installed, checked member.
  note(`radio group visible ${await item('a', 'srv').isVisible()}`);
  await page.locator('.sh-box:has(input[name="a_components"]) input.show-not-installed').uncheck();
  note(`radio group visible ${await item('a', 'srv').isVisible()}`);
  await shot('2-expanded');

  // The radio group switches to the other member.
  await page.check('#a_websrv-light');
  note(`radio: websrv ${await value('a_websrv')} websrv-light ${await value('a_websrv-light')}`);

  // Tick the component that needs another.
  await item('a', 'sitebuilder').locator('input.chbox').check();
  note(`sitebuilder ${await value('a_sitebuilder')}` +
       ` hint ${JSON.stringify(await item('a', 'sitebuilder').locator('.hint').textContent())}` +
       ` group ${JSON.stringify(await item('a', 'web').locator('> .title > .hint').textContent())}`);

  // Drop-downs of the product that supports uninstalling.
  const dropdown = (id) => item('b', id).locator('.dropdown-box');
  await dropdown('dns').locator('.dropdown-heading').click();
  await dropdown('dns').locator('.entry-delete').click();
  note(`dns ${await value('b_dns')} hint ${JSON.stringify(await item('b', 'dns').locator('.hint').textContent())}`);
  await dropdown('mail').locator('.dropdown-heading').click();
  note(`mail entries ${(await dropdown('mail').locator('.dropdown-entry:visible').allTextContents()).join('|')}` +
       ` state ${await value('b_mail')}`);
  await dropdown('core').locator('.dropdown-heading').click();
  note(`core opens ${await dropdown('core').evaluate((box) => box.classList.contains('dropdown-box-expanded'))}`);

  // Radio groups of the product that supports uninstalling: installing a
  // group with no member chosen takes its first member; another member
  // replaces it; an installed, up-to-date member chosen again stays as it is.
  const db = item('b', 'db').locator('> .title .dropdown-box');
  await db.locator('.dropdown-heading').click();
  note(`db entries ${(await db.locator('.dropdown-entry:visible').allTextContents()).join('|')}`);
  await db.locator('.entry-to_install').click();
  note(`db: pg ${await value('b_pg')} checked ${await page.isChecked('#b_pg')} my ${await value('b_my')}`);
  await page.check('#b_my');
  note(`db: pg ${await value('b_pg')} my ${await value('b_my')}`);
  await page.check('#b_new');
  note(`mx: old ${await value('b_old')} new ${await value('b_new')}`);
  await page.check('#b_old');
  note(`mx: old ${await value('b_old')} new ${await value('b_new')}`);
  await shot('3-chosen');

  // The installer asks to confirm what the choice implies.
  await Promise.all([page.waitForNavigation(), page.click('#continue_button')]);
  note(`warning ${await page.textContent('#deps-add')}`);
  note(`deselected ${await page.textContent('#deps-deselect')}`);
  note(`after warning: sitebuilder ${await value('a_sitebuilder')} templates ${await value('a_templates')}`);
  await shot('4-warning');
  await Promise.all([page.waitForURL('**/examine.html'), page.click('#continue_button')]);
  note(`after confirm: ${new URL(page.url()).pathname}`);

  // The other modes.
  await page.goto(`${base}/update_components.html`);
  await shot('5-update');
  note(`update: a shows ${await value('a_components')} web group ${await item('a', 'web').count()}` +
       ` extra ${await value('a_extra')}`);
  await page.goto(`${base}/add_components.html`);
  await shot('6-add');
  note(`add: extra ${await value('a_extra')}`);

  // A group's check box: ticked installs all of it; unticked leaves each
  // member as it is installed or not (a radio group only where the product
  // can uninstall).
  const groupBox = item('a', 'web').locator('> .title input.chbox');
  const states = async () => `sitebuilder ${await value('a_sitebuilder')} templates ${await value('a_templates')}` +
                             ` websrv ${await value('a_websrv')}`;
  await groupBox.check();
  note(`group ticked: ${await states()}`);
  await groupBox.uncheck();
  note(`group unticked: ${await states()}`);
  await shot('7-group');
}, { dialogsAreErrors: true });
