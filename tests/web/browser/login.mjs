// The login through Debian's chromium: node login.mjs BASE_URL PASSWORD SHOTS_DIR
// Prints one line per step; the test compares them. Exits 1 on a failure.
import { launchChromium } from './chromium.mjs';

const [base, password, shots] = process.argv.slice(2);
const note = (text) => { console.log(text); };

const browser = await launchChromium();

async function loginPage(context) {
  const page = await context.newPage();
  await page.goto(base);
  return page;
}

async function logIn(page, name) {
  await page.fill('#login', 'root');
  await page.fill('#password', password);
  await Promise.all([page.waitForURL('**/summary.html'), page.click('#submitter')]);
  await page.screenshot({ path: `${shots}/${name}.png` });
}

async function sessionCookie(context) {
  const cookie = (await context.cookies()).find((c) => c.name === 'sessionID');
  return cookie ? cookie.value : '';
}

try {
  const first = await browser.newContext({ ignoreHTTPSErrors: true });
  const page = await loginPage(first);
  await page.screenshot({ path: `${shots}/1-login.png` });
  note(`login page: ${await page.isVisible('#password')} user ${await page.inputValue('#login')}`);

  // A change of language keeps the login and empties the password.
  await page.fill('#password', 'typed before the change');
  await Promise.all([page.waitForNavigation(), page.selectOption('select[name=login_locale]', 'de_DE')]);
  await page.screenshot({ path: `${shots}/2-language.png` });
  note(`language: ${await page.textContent('label[for=login_locale]')} password "${await page.inputValue('#password')}"`);

  await logIn(page, '3-first-logged-in');
  const firstCookie = await sessionCookie(first);
  note(`first: ${new URL(page.url()).pathname}`);
  // The products of the sample source, each by its name before the status.
  const products = await page.$$eval('table.product_summary div.product',
    (rows) => rows.map((row) => row.firstChild.textContent.trim()));
  note(`products: ${products.join(' ')}`);
  const style = await first.request.get(`${base}css/style.css`);
  note(`style sheet: ${style.status()}`);

  const second = await browser.newContext({ ignoreHTTPSErrors: true });
  await logIn(await loginPage(second), '4-second-logged-in');
  note(`second: ${await sessionCookie(second) !== firstCookie ? 'own session' : 'same session'}`);

  await page.goto(base);
  await page.screenshot({ path: `${shots}/5-first-logged-out.png` });
  note(`first again: ${await page.isVisible('#password') ? 'login page' : page.url()}`);
  note(`first cookie ${firstCookie}`);
} catch (failure) {
  note(`failed: ${failure.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
}
