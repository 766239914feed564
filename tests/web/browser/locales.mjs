// One page of the web interface in each language through Debian's chromium:
// node locales.mjs BASE_URL SECRET CODE...
// Logs in with the one-time secret, then shows the release page in each
// language in turn and follows its cancel link, dismissing the question.
// Prints one line per language: the page's script errors, the question
// asked (as JSON) and where the page stands after. Exits 1 on a failure of
// the run itself.
import { launchChromium } from './chromium.mjs';

const [base, secret, ...codes] = process.argv.slice(2);

const browser = await launchChromium();

try {
  const page = await (await browser.newContext()).newPage();
  let errors = [];
  let question = null;
  page.on('pageerror', (error) => errors.push(`pageerror ${error.message}`));
  page.on('console', (message) => {
    // The browser's own look for an icon the server does not have is no fault of the page.
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico'))
      errors.push(`console ${message.text()} (${message.location().url})`);
  });
  page.on('dialog', async (dialog) => { question = dialog.message(); await dialog.dismiss(); });
  await page.goto(`${base}/?secret=${secret}`);
  for (const code of codes) {
    errors = [];
    question = null;
    await page.goto(`${base}/iup.html?locale=${code}`, { waitUntil: 'load' });
    await page.click('a[href="clear.html"]');
    const asked = question === null ? 'nothing' : JSON.stringify(question);
    console.log(`${code}: errors ${errors.length ? errors.join(' | ') : 'none'}; asks ${asked}; ` +
                `stays ${new URL(page.url()).pathname}`);
  }
} catch (failure) {
  console.log(`failed: ${failure.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
}
