// A walk through the pages of the real installer in web mode:
// node WALK.mjs BASE_URL PASSWORD SHOTS_DIR [ARGUMENTS...]
// The browser logs in as root through the login page (the installer's
// certificate is its own), then the walk's steps run. Every step may keep a
// screenshot, numbered in the order taken; a failed step, a script error of a
// page and any question or alert a page asks make the exit status 1.
import { note, runOnPage } from './page_steps.mjs';

export { note };

// The component trees of a component page, one line a product and one an
// item, indented by depth: the item's id, its status class ("installed",
// "updates_available", "not-installed", "disabled", "-" for none), the value
// its form field posts, its check box ("[x]", "[ ]", disabled "{x}", "{ }")
// or radio button ("(x)", "( )"), its hint in quotes when it shows one, and
// "hidden" when it is not shown. Items the tree leaves out have no line.
export function componentTrees(page) {
  return page.$$eval('#products-container .sh-box', (boxes) => {
    const lines = [];
    const itemLines = (list, depth) => {
      for (const item of list.querySelectorAll(':scope > li[data-id]')) {
        const title = item.querySelector(':scope > .title');
        const field = title.querySelector('input[type=hidden]');
        const box = title.querySelector('input[type=checkbox]');
        const radio = title.querySelector('input[type=radio]');
        const name = title.querySelector('.name');
        const status = ['installed', 'updates_available', 'not-installed', 'disabled']
          .find((c) => name && name.classList.contains(c)) || '-';
        const hint = title.querySelector('.hint');
        let line = `${'  '.repeat(depth)}${item.dataset.id} ${status} ${field ? field.value : '-'}`;
        if (box) line += box.disabled ? ` {${box.checked ? 'x' : ' '}}` : ` [${box.checked ? 'x' : ' '}]`;
        if (radio) line += ` (${radio.checked ? 'x' : ' '})`;
        if (hint && hint.textContent.trim()) line += ` "${hint.textContent.trim()}"`;
        if (!item.checkVisibility()) line += ' hidden';
        lines.push(line);
        const children = item.querySelector(':scope > ul');
        if (children) itemLines(children, depth + 1);
      }
    };
    for (const box of boxes) {
      const field = box.querySelector(':scope > input[name$="_components"]');
      lines.push(`product ${box.querySelector('h3').textContent} posts ${field.name}=${field.value}`);
      itemLines(box.querySelector(':scope > ul.tree'), 1);
    }
    return lines;
  });
}

// The picture that the style of the element matching `selector` shows: the
// file name of its background image when the element is shown and leaves
// the picture room (16 pixels each way), else "none".
export function shownPicture(page, selector) {
  return page.$eval(selector, (element) => {
    const picture = getComputedStyle(element).backgroundImage.match(/\/([^/]+?)"?\)$/);
    const box = element.getBoundingClientRect();
    return picture && element.checkVisibility() && box.width >= 16 && box.height >= 16 ? picture[1] : 'none';
  });
}

// The component pages' legend as shown: each state's words and the
// picture beside them ("none" when there is none).
export function shownLegend(page) {
  return page.$$eval('p.legend span', (spans) => spans.filter((span) => span.checkVisibility()).map((span) => {
    const picture = getComputedStyle(span).backgroundImage.match(/\/([^/]+?)"?\)$/);
    return `${span.textContent.trim()} ${picture ? picture[1] : 'none'}`;
  }).join(', '));
}

// Posts the release page (its Continue) and waits for the installation
// types page. A caution of the chosen release comes back as a warning on the
// same page first; a second Continue goes ahead. Gives the caution, "" when
// there was none.
export async function continueFromReleases(page, walk) {
  await walk.navigate(() => page.click('#submitProds'));
  if (new URL(page.url()).pathname !== '/iup.html') return '';
  await walk.shot('caution');
  const caution = (await page.textContent('.msg-warning')).trim();
  await walk.follow(() => page.click('#submitProds'), '/installation_types.html');
  return caution;
}

// Calls `steps(page, walk)`; `walk` holds the base URL, the extra arguments,
// `shot(name)`, `go(path)` (loads a page of the installer and waits for it),
// `follow(action, path)` (runs the action and waits for the page `path`),
// `navigate(action)` (runs the action and waits for the next page, wherever
// it is) and `trees()` (`componentTrees` of the page).
// With `dialogsAreErrors` false a question of a page is left to the steps.
export async function runWalk(steps, { dialogsAreErrors = true } = {}) {
  const [base, password, shots, ...args] = process.argv.slice(2);
  let taken = 0;
  let page;
  const walk = {
    base,
    args,
    shot: (name) => page.screenshot({ path: `${shots}/${String(++taken).padStart(2, '0')}-${name}.png`, fullPage: true }),
    go: (path) => page.goto(`${base}${path}`),
    follow: (action, path) => Promise.all([page.waitForURL(`**${path}`), action()]),
    navigate: (action) => Promise.all([page.waitForNavigation(), action()]),
    trees: () => componentTrees(page),
  };
  const logIn = async (fresh) => {
    page = fresh;
    await page.goto(`${base}/`);
    await page.fill('#login', 'root');
    await page.fill('#password', password);
    // The answer to the password leads to the installer's current page.
    await Promise.all([page.waitForURL((url) => url.pathname !== '/', { timeout: 20000 }),
                       page.click('#submitter')]);
    await walk.shot('logged-in');
  };
  await runOnPage(logIn, (p) => steps(p, walk),
                  { dialogsAreErrors, contextOptions: { ignoreHTTPSErrors: true },
                    failureShot: `${shots}/failed.png` });
}
