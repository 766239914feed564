// A random walk through the real installer's pages, for the browser attack:
// node random_walk.mjs BASE_URL PASSWORD SHOTS_DIR SEED MOVES
// node random_walk.mjs BASE_URL PASSWORD SHOTS_DIR MOVE,MOVE,...
// After the login, MOVES moves drawn from SEED and from what the page shows:
// a click on any visible link, button, check box or radio button (the
// page's way forward more often), a field filled with a legal or an awkward
// value (empty, very long, non-ASCII, markup and script text, numbers out of
// range), an option chosen, back, forward, reload (a page that answered a
// form is posted again), a page of the installer opened by its address, a
// second tab of the same session (acting in either), the language changed on
// the preferences page, a login from another browser (which logs this one
// out; its pages must then ask for the login, and it logs in again), and a
// wait on the progress page. A question of a page is answered yes or no.
//
// Prints "move N: ..." for each move and "finding: KIND: detail" for each
// thing no page may do: a script error, a failed request or an answer 5xx
// for the page's own resources, a raw message key, the internal error's
// text, an element or script from a typed value, an empty body, a page that
// did not answer in time, a page with no way on (not the progress page), a
// page of the logged-out session shown without the login. Exits 1 only when
// the walk itself broke.
//
// The second form plays the named moves in order (what they pick drawn
// from seed 1): click, forward, fill, select, back, next (forward in the
// history), reload, open:/PATH, tab, language, elsewhere, quietly (another
// browser logs in, this tab stays as it is), wait, and two that
// go straight for a job: silent (a connection that sends nothing), halfhello (one that stops
// inside the TLS handshake), halfrequest (a request that stops inside its
// body), language:LOCALE, click:SELECTOR, fill:SELECTOR=VALUE, fillall:N (every shown text
// field with the Nth awkward value), install:TYPE (the first product's newest release
// from the summary, with that installation type) and cancel (the cancel
// page's question confirmed).
import { connect } from 'node:net';
import { connect as connectTls } from 'node:tls';

import { launchChromium } from './chromium.mjs';
import { note } from './page_steps.mjs';

const [base, password, shots, seedText, movesText] = process.argv.slice(2);
const origin = new URL(base).origin;
const moves = /[a-z]/.test(seedText) ? seedText.split(',').length : Number(movesText || 40);

// mulberry32: the same moves for the same seed.
const named = /[a-z]/.test(seedText) ? seedText.split(',') : null;
let state = named ? 1 : Number(seedText) >>> 0;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];
const chance = (p) => random() < p;

const kAnswerBound = 30000;
const kInjected = 'data-wxinj';
const awkwardValues = [
  '', ' ', 'x'.repeat(6000), 'Ünïcödé ☃ 日本語 עברית', '\u202e\u0000\ufeff', '<b data-wxinj="1">bold</b>',
  '"><img data-wxinj="1" src="x" onerror="window.__wxinj=1">', "'><script>window.__wxinj=1</script>",
  '</textarea><b data-wxinj="1">', "';alert('wxinj');//", '{web_caption}', '{@csrf_token}', '%s%n%x', '%00',
  '-1', '0', '-0', '99999999999999999999', '1e309', 'NaN', '65536', '8447', '../../etc/passwd', 'a@', '@b',
];
const legalValues = ['admin@example.com', 'www.example.com', '/var/www/site', '5', '2', 'Pw-attack-1234', '127.0.0.1',
                     '3128', 'agent', 'mail.example.com'];
const knownPages = ['/', '/summary.html', '/preferences.html', '/iup.html', '/installation_types.html',
                    '/select_components.html', '/examine.html', '/update_components.html', '/add_components.html',
                    '/cp.html', '/install_progress.html', '/percentage.html', '/cancel.html', '/clear.html',
                    '/summary.html?x=%ff', '/cp.html?x=<b>'];
const forwardSelectors = ['#submitProds', '#continue', '#continue_button', '#submit_params', '#save',
                          '#successor input[type=submit]', 'form input[type=submit]', '#submitter'];

let findings = 0;
let moveNumber = 0;
let lastMove = 'login';
const finding = (kind, detail) => {
  ++findings;
  note(`finding: ${kind}: ${String(detail).replace(/\s+/g, ' ').slice(0, 600)} (after move ${moveNumber}: ${lastMove})`);
};

const browser = await launchChromium();
const tabs = [];
let current = 0;

function watch(page) {
  page.on('pageerror', (error) => finding('page error', `${page.url()}: ${error.message}`));
  page.on('console', (message) => {
    // A form of a session logged out since is refused with the 403 page.
    if (message.type() === 'error' && !message.text().includes('status of 403'))
      finding('console error', `${page.url()}: ${message.text()}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 500) finding('answer 5xx', `${response.status()} ${response.url()}`);
  });
  page.on('requestfailed', (request) => {
    const failure = request.failure() ? request.failure().errorText : '';
    // Leaving a page stops what it still loads; the browser itself does not
    // post a form again when the history goes back to its answer.
    if (failure === 'net::ERR_ABORTED' || failure === 'net::ERR_CACHE_MISS') return;
    if (request.url().startsWith(origin)) finding('failed request', `${request.url()}: ${failure}`);
  });
  page.on('dialog', async (dialog) => {
    const text = dialog.message();
    if (text.includes('wxinj')) finding('injected script', `dialog ${text}`);
    if (text.includes('_(non_localized)')) finding('raw message key', `dialog ${text}`);
    note(`  dialog: ${text.slice(0, 120)}`);
    await (chance(0.7) ? dialog.accept() : dialog.dismiss()).catch(() => {});
  });
  page.on('download', (download) => { note(`  download: ${download.suggestedFilename()}`); download.cancel().catch(() => {}); });
}

async function newContext() {
  return browser.newContext({ ignoreHTTPSErrors: true });
}

async function newTab(context) {
  const page = await context.newPage();
  page.setDefaultTimeout(kAnswerBound);
  page.setDefaultNavigationTimeout(kAnswerBound);
  watch(page);
  tabs.push({ page, context });
  return tabs.length - 1;
}

const page = () => tabs[current].page;
const path = (p = page()) => { try { return new URL(p.url()).pathname; } catch { return p.url(); } };
const onLogin = (p = page()) => p.isVisible('#password').catch(() => false);

async function logIn(p) {
  if (!(await onLogin(p))) await p.goto(`${base}/`);
  if (!(await onLogin(p))) return;
  await p.fill('#login', 'root');
  await p.fill('#password', password);
  await Promise.all([p.waitForURL((url) => url.pathname !== '/', { timeout: kAnswerBound }), p.click('#submitter')]);
}

// Lets whatever the move started arrive.
async function settle(p = page()) {
  try {
    await p.waitForLoadState('load', { timeout: kAnswerBound });
  } catch (failure) {
    finding('no answer', `${p.url()}: ${failure.message.split('\n')[0]}`);
  }
  await p.waitForTimeout(150);
}

// Judges the page once it stands still: a page that looked empty or without
// a way on may have been one that was still coming (a page that loads the
// summary when it is shown).
async function judge(p = page()) {
  const first = await look(p);
  if (first && (first.empty || first.stuck)) {
    await p.waitForLoadState('load', { timeout: kAnswerBound }).catch(() => {});
    await p.waitForTimeout(1000);
  }
  const seen = first && (first.empty || first.stuck) ? await look(p) : first;
  if (seen) report(seen);
}

async function look(p) {
  const url = p.url();
  if (!url.startsWith(origin)) return;
  const pathname = path(p);
  if (pathname === '/percentage.html' || pathname === '/log.html') return;
  let seen;
  try {
    seen = await p.evaluate((marker) => {
      const body = document.body;
      const html = body ? body.innerHTML : '';
      const text = body ? body.innerText : '';
      const here = window.location.pathname;
      const ways = [...document.querySelectorAll('a[href], input[type=submit], button, input[type=button], select')]
        .filter((e) => e.checkVisibility() && !e.disabled)
        .filter((e) => {
          if (e.tagName !== 'A') return true;
          const href = e.getAttribute('href');
          if (!href || href.startsWith('#') || href.startsWith('javascript:')) return Boolean(e.onclick);
          return new URL(e.href).pathname !== here || Boolean(e.onclick);
        }).length;
      return {
        empty: html.trim() === '',
        text,
        html,
        injected: document.querySelector(`[${marker}]`) !== null || window.__wxinj === 1,
        ways,
        progress: here === '/install_progress.html',
        login: document.getElementById('password') !== null,
      };
    }, kInjected);
  } catch (failure) {
    // A page that went on meanwhile is judged by the next move.
    return null;
  }
  seen.url = url;
  seen.refused = seen.text.includes('You do not have permission to access this document');
  seen.stuck = !seen.progress && !seen.login && !seen.refused && seen.ways === 0;
  return seen;
}

function report(seen) {
  const { url } = seen;
  if (seen.empty) finding('empty body', url);
  if (seen.html.includes('_(non_localized)')) {
    const at = seen.html.indexOf('_(non_localized)');
    finding('raw message key', `${url}: ${seen.html.slice(Math.max(0, at - 80), at + 16)}`);
  }
  if (seen.text.includes('internal error occured') || seen.text.includes('Internal error'))
    finding('internal error', `${url}: ${seen.text.slice(0, 300)}`);
  if (seen.injected) finding('injected element', url);
  // The tags typed as values may show as typed, never expanded.
  const shown = seen.text.replaceAll('{web_caption}', '').replaceAll('{@csrf_token}', '');
  if (/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}/.test(shown)) finding('token shown', url);
  const tag = shown.search(/\{@?(web|err)_?[a-z_]*\}|\{@[a-z_]+\}/);
  if (tag >= 0) finding('template tag shown', `${url}: ${shown.slice(Math.max(0, tag - 100), tag + 60)}`);
  if (seen.stuck) finding('no way on', `${url}: ${seen.text.slice(0, 200)}`);
}

// The page's shown and enabled elements of the selector; no link that
// leaves the installer (the product sites are not served here).
async function visibleOf(selector) {
  const all = await page().$$(selector);
  const shown = [];
  for (const element of all) {
    if (!(await element.isVisible().catch(() => false)) || !(await element.isEnabled().catch(() => false))) continue;
    const leaves = await element.evaluate((e, home) => e.tagName === 'A' && Boolean(e.href) &&
                                          !e.href.startsWith(home) && !e.href.startsWith('javascript:'), origin)
      .catch(() => true);
    if (!leaves) shown.push(element);
  }
  return shown;
}

// Runs an action that may or may not lead to another page.
async function act(action) {
  const p = page();
  const navigation = p.waitForNavigation({ timeout: 2500 }).catch(() => null);
  await action();
  const went = await navigation;
  if (went) await settle(p);
  else await p.waitForTimeout(100);
}

async function describe(element) {
  return element.evaluate((e) => {
    const id = e.id ? `#${e.id}` : '';
    const name = e.getAttribute('name') ? `[name=${e.getAttribute('name')}]` : '';
    const href = e.getAttribute('href') ? ` ${e.getAttribute('href')}` : '';
    return `${e.tagName.toLowerCase()}${id}${name}${e.type ? `:${e.type}` : ''}${href}`;
  }).catch(() => '(gone)');
}

async function clickSomething() {
  const elements = await visibleOf('a[href], input[type=submit], input[type=button], button, input[type=checkbox], ' +
                                   'input[type=radio], label');
  if (elements.length === 0) return 'nothing to click';
  const element = pick(elements);
  const what = await describe(element);
  await act(() => element.click({ timeout: 5000 }).catch(() => {}));
  return `click ${what}`;
}

async function forward() {
  for (const selector of forwardSelectors) {
    const elements = await visibleOf(selector);
    if (elements.length === 0) continue;
    // Components or settings first: the forms are filled before going on;
    // the settings mostly with values they take, so that jobs start.
    if (path() === '/cp.html' && chance(0.6)) await fillLegally();
    else if (chance(0.3)) await fillSomething();
    await act(() => elements[0].click({ timeout: 5000 }).catch(() => {}));
    return `forward ${selector}`;
  }
  return clickSomething();
}

async function fillLegally() {
  for (const field of await visibleOf('input[type=password]')) await field.fill('Pw-attack-1234').catch(() => {});
  for (const field of await visibleOf('input[type=text]')) {
    const id = await field.getAttribute('id') || '';
    await field.fill(id.includes('notify') ? 'admin@example.com' : pick(legalValues)).catch(() => {});
  }
}

async function fillSomething() {
  const fields = await visibleOf('input[type=text], input[type=password], input[type=number], input:not([type]), textarea');
  if (fields.length === 0) return 'nothing to fill';
  const field = pick(fields);
  const value = chance(0.6) ? pick(awkwardValues) : pick(legalValues);
  const what = await describe(field);
  await field.fill(value, { timeout: 5000 }).catch(() => {});
  return `fill ${what} with ${JSON.stringify(value.length > 40 ? `${value.slice(0, 20)}...(${value.length})` : value)}`;
}

async function selectSomething() {
  const selects = await visibleOf('select');
  if (selects.length === 0) return 'nothing to select';
  const select = pick(selects);
  const values = await select.evaluate((s) => [...s.options].map((o) => o.value));
  if (values.length === 0) return 'empty select';
  const value = pick(values);
  const what = await describe(select);
  await act(() => select.selectOption(value, { timeout: 5000 }).catch(() => {}));
  return `select ${what} = ${value}`;
}

async function history(kind) {
  const p = page();
  if (kind === 'reload') await p.reload({ timeout: kAnswerBound }).catch((e) => finding('no answer', `reload ${p.url()}: ${e.message.split('\n')[0]}`));
  else if (kind === 'back') await p.goBack({ timeout: kAnswerBound }).catch(() => {});
  else await p.goForward({ timeout: kAnswerBound }).catch(() => {});
  await settle(p);
  return `${kind} to ${path(p)}`;
}

async function openPage() {
  const target = pick(knownPages);
  await page().goto(`${base}${target}`).catch((e) => {
    if (!e.message.includes('Download is starting')) finding('no answer', `${target}: ${e.message.split('\n')[0]}`);
  });
  await settle();
  return `open ${target}`;
}

async function secondTab() {
  if (tabs.length >= 3 || chance(0.3)) {
    current = below(tabs.length);
    return `switch to tab ${current}`;
  }
  const context = tabs[current].context;
  current = await newTab(context);
  await page().goto(`${base}${pick(['/', '/summary.html', '/preferences.html', '/install_progress.html'])}`).catch(() => {});
  await settle();
  return `new tab ${current} at ${path()}`;
}

async function changeLanguage(wanted = '') {
  await page().goto(`${base}/preferences.html`).catch(() => {});
  await settle();
  const select = await page().$('select[name=login_locale]');
  if (!select || !(await select.isVisible())) return `language: no select on ${path()}`;
  const values = await select.evaluate((s) => [...s.options].map((o) => o.value));
  const value = wanted || pick(values);
  await select.selectOption(value).catch(() => {});
  const save = await page().$('#save');
  if (save && (await save.isVisible())) await act(() => save.click().catch(() => {}));
  return `language ${value}`;
}

// Another browser logs in: every tab of this one is logged out, which its
// pages must show; then this one logs in again.
async function loginElsewhere() {
  const other = await newContext();
  const otherPage = await other.newPage();
  otherPage.setDefaultTimeout(kAnswerBound);
  watch(otherPage);
  await logIn(otherPage);
  const tab = tabs[current];
  for (const target of ['/summary.html', '/preferences.html', '/install_progress.html', '/cp.html']) {
    const answer = await tab.page.goto(`${base}${target}`).catch(() => null);
    await settle(tab.page);
    if (answer && !(await onLogin(tab.page))) finding('page after logout', `${target} -> ${tab.page.url()}`);
  }
  await other.close();
  await logIn(tab.page);
  await settle(tab.page);
  return `logged in elsewhere, then here again at ${path(tab.page)}`;
}

// Another browser logs in and stays, while this one's page goes on as it
// is (a progress page polling).
async function loginElsewhereQuietly() {
  const other = await newContext();
  const otherPage = await other.newPage();
  otherPage.setDefaultTimeout(kAnswerBound);
  watch(otherPage);
  await logIn(otherPage);
  await page().waitForTimeout(3000);
  return `logged in elsewhere, this one left at ${path()}`;
}

async function waitOnProgress() {
  if (path() !== '/install_progress.html') return forward();
  const deadline = Date.now() + 5000 + below(60000);
  while (Date.now() < deadline && (await page().isVisible('#progress_indicator').catch(() => false)))
    await page().waitForTimeout(300);
  return `waited on the progress page (${await page().isVisible('#progress_indicator').catch(() => false) ? 'running' : 'done'})`;
}

async function installDirectly(type) {
  await page().goto(`${base}/iup.html`);
  await settle();
  const box = await page().$('input[id^=checker_]');
  if (!box) return `install: no product on ${path()}`;
  await box.check();
  await act(() => page().click('#submitProds'));
  // A caution of the release is answered by sending the same choice again.
  if (path() === '/iup.html') await act(() => page().click('#submitProds'));
  if (path() !== '/installation_types.html') return `install: at ${path()}`;
  const typeBox = await page().$('input[id^=checker_]');
  if (typeBox) await typeBox.check();
  const types = await page().$('select[id^=itypes_]');
  if (types) await types.selectOption(type).catch(() => {});
  await act(() => page().click('#submitProds'));
  return `install ${type}: at ${path()}`;
}

async function cancelJob() {
  await page().goto(`${base}/cancel.html`);
  await settle();
  const submit = await page().$('form input[type=submit]');
  if (!submit) return `cancel: no question at ${path()}`;
  await act(() => submit.click());
  return `cancel: at ${path()}`;
}

const kNamed = {
  click: clickSomething, forward, fill: fillSomething, select: selectSomething, back: () => history('back'),
  next: () => history('forward'), reload: () => history('reload'), tab: secondTab, language: changeLanguage,
  elsewhere: loginElsewhere, quietly: loginElsewhereQuietly, wait: waitOnProgress, cancel: cancelJob,
};

function namedMove(name) {
  if (name.startsWith('open:')) return async () => {
    await page().goto(`${base}${name.slice(5)}`).catch(() => {});
    await settle();
    return name;
  };
  if (name.startsWith('install:')) return () => installDirectly(name.slice(8));
  if (name.startsWith('click:')) return async () => {
    const element = await page().$(name.slice(6));
    if (!element) return `${name}: not on ${path()}`;
    await act(() => element.click({ timeout: 5000 }).catch(() => {}));
    return name;
  };
  // A connection that says nothing (as a browser's preconnect may leave one).
  if (name === 'silent') return async () => {
    const socket = connect(Number(new URL(base).port), new URL(base).hostname);
    socket.on('error', () => {});
    await new Promise((resolve) => { socket.once('connect', resolve); setTimeout(resolve, 2000); });
    return 'silent connection opened';
  };
  // A connection that begins the TLS handshake and stops halfway.
  if (name === 'halfhello') return async () => {
    const socket = connect(Number(new URL(base).port), new URL(base).hostname);
    socket.on('error', () => {});
    await new Promise((resolve) => { socket.once('connect', resolve); setTimeout(resolve, 2000); });
    socket.write(Buffer.from([0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00, 0x01, 0xfc, 0x03, 0x03]));
    return 'half a handshake sent';
  };
  // A request whose head never ends.
  if (name === 'halfrequest') return async () => {
    const socket = connectTls({ port: Number(new URL(base).port), host: new URL(base).hostname,
                                rejectUnauthorized: false });
    socket.on('error', () => {});
    await new Promise((resolve) => { socket.once('secureConnect', resolve); setTimeout(resolve, 5000); });
    socket.write('POST /preferences.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\ncsrf');
    return 'half a request sent';
  };
  if (name.startsWith('language:')) return () => changeLanguage(name.slice(9));
  if (name.startsWith('fill:')) return async () => {
    const [selector, value] = name.slice(5).split('=');
    await page().fill(selector, value, { timeout: 5000 }).catch(() => {});
    return name;
  };
  if (name.startsWith('fillall:')) return async () => {
    const value = awkwardValues[Number(name.slice(8))];
    const fields = await visibleOf('input[type=text], input[type=password], input:not([type]), textarea');
    for (const field of fields) await field.fill(value, { timeout: 5000 }).catch(() => {});
    return `${name}: ${fields.length} fields with ${JSON.stringify(value.slice(0, 60))}`;
  };
  if (!kNamed[name]) throw new Error(`no move ${name}`);
  return kNamed[name];
}

const kMoves = [
  [0.22, clickSomething], [0.27, forward], [0.11, fillSomething], [0.07, selectSomething],
  [0.05, () => history('back')], [0.02, () => history('forward')], [0.05, () => history('reload')],
  [0.05, openPage], [0.04, secondTab], [0.02, changeLanguage], [0.015, loginElsewhere],
  [0.005, loginElsewhereQuietly], [0.06, waitOnProgress],
];

try {
  current = await newTab(await newContext());
  await logIn(page());
  await settle();
  await judge();
  for (moveNumber = 1; moveNumber <= moves; ++moveNumber) {
    // A tab logged out by the other browser logs in again first.
    if (await onLogin()) {
      lastMove = 'login again';
      await logIn(page()).catch((e) => finding('login failed', e.message.split('\n')[0]));
      await settle();
    }
    let roll = random();
    let move = kMoves[kMoves.length - 1][1];
    for (const [weight, candidate] of kMoves) {
      if (roll < weight) { move = candidate; break; }
      roll -= weight;
    }
    if (named) move = namedMove(named[moveNumber - 1]);
    lastMove = 'starting';
    lastMove = await move();
    note(`move ${moveNumber} [tab ${current}] ${path()}: ${lastMove}`);
    await judge();
  }
  await page().screenshot({ path: `${shots}/end.png`, fullPage: true }).catch(() => {});
  note(`end: ${path()} findings ${findings}`);
} catch (failure) {
  note(`failed: ${failure.message.split('\n')[0]} (move ${moveNumber}: ${lastMove})`);
  await page().screenshot({ path: `${shots}/failed.png`, fullPage: true }).catch(() => {});
  process.exitCode = 1;
} finally {
  await browser.close();
}
