// Steps that the installation walks share: choosing a release and an
// installation type, watching the progress page until its polling ends, and
// the pages of the preferences, the log, cancel and clear.
import { note } from './walk_steps.mjs';

// Before any page script runs: the progress page's gauges and console are
// watched, so that every width a gauge cell takes and every length the
// console reaches is kept in `window.watched`, however short it lasts.
export function watchProgress(page) {
  return page.addInitScript(() => {
    if (window.location.pathname !== '/install_progress.html') return;
    window.watched = { widths: {}, consoleLengths: [] };
    document.addEventListener('DOMContentLoaded', () => {
      const record = () => {
        for (const cell of document.querySelectorAll('td.bar-filled')) {
          const product = cell.id.replace(/_filled_part$/, '');
          const seen = (window.watched.widths[product] ||= []);
          const width = cell.getAttribute('width');
          if (seen[seen.length - 1] !== width) seen.push(width);
        }
        const output = document.getElementById('console_content');
        const lengths = window.watched.consoleLengths;
        if (output && lengths[lengths.length - 1] !== output.textContent.length)
          lengths.push(output.textContent.length);
      };
      record();
      new MutationObserver(record).observe(document.getElementById('content'),
                                           { subtree: true, childList: true, attributes: true,
                                             attributeFilter: ['width'], characterData: true });
    });
  });
}

// From the summary through the release page (the product ticked, its
// release chosen; the installer's caution about a release answered by
// sending the same choice again) and, when a type is given, the
// installation types page. Gives the path of the page that follows.
export async function chooseRelease(page, walk, product, release, type) {
  await walk.follow(() => page.click('li.install_upgrade_product a'), '/iup.html');
  const send = async (name) => {
    await walk.shot(name);
    await Promise.all([page.waitForNavigation(), page.click('#submitProds')]);
    return new URL(page.url()).pathname;
  };
  let path = '/iup.html';
  for (let round = 1; path === '/iup.html'; ++round) {
    if (round > 2) throw new Error('the release page stayed after the caution was answered');
    if (round > 1) note(`release caution: ${(await page.textContent('.msg-warning')).trim()}`);
    await page.check(`#checker_${product}`);
    await page.selectOption(`#rels_${product}`, release);
    path = await send(`release-${round}`);
  }
  if (path !== '/installation_types.html' || !type) return path;
  await page.check(`#checker_${product}`);
  await page.selectOption(`#itypes_${product}`, type);
  return send('installation-type');
}

// The settings form as it shows: one entry a shown setting, its label,
// "(off)" when its control is disabled, "!" when its line is marked (its
// label in another colour than the form's text) and the reason shown under
// it in quotes.
export function shownSettings(page) {
  return page.$$eval('#container .label', (lines) => {
    const plain = getComputedStyle(document.getElementById('container')).color;
    return lines.filter((line) => line.checkVisibility()).map((line) => {
      const name = line.querySelector('.field-name');
      let entry = (name && name.textContent.trim()) || '(no label)';
      const control = line.querySelector('input:not([type=hidden]), select');
      if (control && control.disabled) entry += ' (off)';
      if (name && getComputedStyle(name).color !== plain) entry += ' !';
      const reason = line.nextElementSibling;
      if (reason && reason.classList.contains('form-error-description') && reason.checkVisibility())
        entry += ` "${reason.textContent.trim()}"`;
      return entry;
    }).join('; ');
  });
}

// The visible one of a product's status notes and gauge, by its suffix.
async function shownStatus(page, product) {
  for (const [status, suffix] of [['waiting', '_waiting'], ['started', '_inprogress'], ['in_progress', '_progress'],
                                  ['completed', '_ok'], ['failed', '_error']])
    if (await page.isVisible(`#${product}${suffix}`)) return status;
  return 'none';
}

// What a product's shown status note puts before the eye: its text in
// quotes and the picture of its style when the note leaves the picture room
// to show; "nothing" for a note that shows neither.
function shownNote(page, product) {
  return page.evaluate((product) => {
    for (const suffix of ['_waiting', '_inprogress', '_ok', '_error']) {
      const note = document.getElementById(product + suffix);
      if (!note || !note.checkVisibility()) continue;
      const shown = [];
      const text = note.textContent.replace(/\u00a0/g, ' ').trim();
      if (text) shown.push(`"${text}"`);
      const picture = getComputedStyle(note).backgroundImage.match(/\/([^/]+?)"?\)$/);
      const box = note.getBoundingClientRect();
      if (picture && box.width >= 16 && box.height >= 16) shown.push(picture[1]);
      return shown.join(' ') || 'nothing';
    }
    return 'no note';
  }, product);
}

// Waits on the progress page until its script has stopped polling (it hides
// the operations note then), photographing it as it goes; notes what was
// seen.
export async function watchUntilDone(page, walk, products, { whileRunning = async () => {} } = {}) {
  await page.waitForURL('**/install_progress.html');
  await walk.shot('progress-start');
  await whileRunning();
  let photographed = false;
  const deadline = Date.now() + 240000;
  while (await page.isVisible('#progress_indicator')) {
    if (Date.now() > deadline) throw new Error('the progress page never ended its polling');
    if (!photographed && (await page.isVisible('td.bar-filled:not([width="0%"])'))) {
      await walk.shot('progress-moving');
      photographed = true;
    }
    await page.waitForTimeout(200);
  }
  await walk.shot('progress-end');
  const watched = await page.evaluate(() => window.watched);
  for (const product of products) {
    note(`${product}: ${await shownStatus(page, product)}`);
    note(`${product} shows: ${await shownNote(page, product)}`);
    note(`${product} gauge: ${(watched.widths[product] || []).join(' ')}`);
  }
  const lengths = watched.consoleLengths;
  const growing = lengths.every((length, i) => i === 0 || length > lengths[i - 1]);
  note(`console: ${lengths.length} lengths, ${growing ? 'growing' : 'not growing'}, last ${lengths[lengths.length - 1]}`);
  for (const id of ['msg_success', 'error_note', 'console', 'successor'])
    note(`${id} ${(await page.isVisible(`#${id}`)) ? 'shown' : 'hidden'}`);
}

// The log through the browser's download, saved at `path`; notes its file
// name.
export async function downloadLog(page, path) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate(() => { window.location.href = '/log.html'; }),
  ]);
  note(`log file: ${download.suggestedFilename()}`);
  await download.saveAs(path);
}

// A job page asks first; its button posts the question's form.
export async function confirmJobPage(page, walk, path, name) {
  await walk.go(path);
  await walk.shot(`${name}-question`);
  note(`${name} asks: ${(await page.textContent('.msg-warning')).trim()}`);
  await Promise.all([page.waitForNavigation(), page.click('form input[type=submit]')]);
}

// The summary's products, each as its name and whether it shows installed.
export async function summaryProducts(page) {
  return page.$$eval('table.product_summary div.product', (rows) => rows.map((row) =>
    `${row.firstChild.textContent.trim()} ${row.classList.contains('disabled') ? 'not installed' : 'installed'}`));
}

// The preferences page's proxy: off with `host` empty, else on at host and
// port with the user and password given.
export async function setProxy(page, walk, host, port, user, password) {
  await walk.follow(() => page.click('a[href="preferences.html"]'), '/preferences.html');
  if (host) {
    await page.check('#use_proxy');
    await page.fill('#proxy_host', host);
    await page.fill('#proxy_port', port);
    await page.check('#proxy_auth');
    await page.fill('#proxy_user', user);
    await page.fill('#proxy_pwd', password);
  } else {
    await page.uncheck('#use_proxy');
  }
  await walk.shot(host ? 'proxy-on' : 'proxy-off');
  await walk.follow(() => page.click('#save'), '/summary.html');
}
