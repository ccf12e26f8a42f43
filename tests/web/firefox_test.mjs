// The page in a second engine: Debian's Firefox ESR, driven over WebDriver
// BiDi by puppeteer-core, as a user drives it.
//
// node firefox_test.mjs --site SITE --bin DESKTOP_BIN --pictures FOLDER
//
// Finds the page's controls by the accessible names Firefox gives them,
// types into its fields, clicks its tabs, menus and buttons, and reads what
// it shows: a battle link's battle, a typed battle and an odds run must
// equal what the desktop's command line prints for the same teams and
// seed, with no script error on the way. The page's other behaviour is
// page_test.py's, in Chromium.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, afterEach, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const FIREFOX = '/usr/bin/firefox-esr';

const { values: args } = parseArgs({
  options: { site: { type: 'string' }, bin: { type: 'string' }, pictures: { type: 'string' } },
});
for (const name of ['site', 'bin', 'pictures']) {
  if (!args[name]) {
    console.error(`firefox_test: --${name} is missing; ` +
                  'usage: firefox_test.mjs --site SITE --bin DESKTOP_BIN --pictures FOLDER');
    process.exit(2);
  }
}
const CLI = path.join(args.bin, 'tarvela-battles-cli');
for (const [file, what] of [[CLI, "the desktop's command line: build the desktop's Release first"],
                            [path.join(args.site, 'index.html'), 'the site: build it with scripts/build-web'],
                            [FIREFOX, 'Firefox ESR: install it with scripts/install-deps web']]) {
  try {
    statSync(file);
  } catch {
    console.error(`firefox_test: «${file}» is missing (${what})`);
    process.exit(2);
  }
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (error) {
  console.error(`firefox_test: puppeteer-core cannot be loaded from ${here}/node_modules ` +
                `(install it with scripts/install-deps web): ${error.message}`);
  process.exit(2);
}

// What the command line prints for these arguments; it must succeed.
function cli(...argv) {
  return execFileSync(CLI, argv, { encoding: 'utf-8', timeout: 60000 });
}

// The site, served by the project's own server as a subprocess, which
// prints its address once it listens.
function serve(site) {
  const server = spawn('python3', [path.join(root, 'scripts', 'serve-site'), site],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = new Promise((resolve, reject) => {
    let heard = '';
    server.stdout.on('data', data => {
      heard += data;
      if (heard.includes('\n')) resolve(heard.trim());
    });
    server.once('exit', status => reject(new Error(`serve-site ended (${status}) before it listened`)));
  });
  return { server, address };
}

let server, address, browser, profile, page, problems;

before(async () => {
  ({ server, address } = serve(args.site));
  address = await address;
  profile = mkdtempSync(path.join(tmpdir(), 'tarvela-firefox-'));
  browser = await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true,
                                     userDataDir: profile });
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// Each case on a page of its own, at a desktop's size, whose script
// errors, refusals by the page's policy, console errors and files the
// server did not have are gathered for the check after it.
beforeEach(async () => {
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 760 });
  problems = [];
  page.on('pageerror', error => problems.push(`script: ${error.message}`));
  page.on('console', message => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('response', response => {
    if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
  });
});

afterEach(async () => {
  await page.close();
  assert.deepEqual(problems, []);
});

async function open(fragment) {
  await page.goto(`${address}index.html${fragment}`);
  await page.waitForSelector('.tk-main:not([hidden]), dialog[open]', { timeout: 30000 });
}

// --- Reaching the page's controls as a user does -------------------------

function named(name, role) {
  const quoted = JSON.stringify(name);
  return page.waitForSelector(`::-p-aria([name=${quoted}]${role ? `[role="${role}"]` : ''})`,
                              { visible: true, timeout: 10000 });
}

async function click(name, role) {
  await (await named(name, role)).click();
}

// A field's text replaced: a click into it, everything selected and
// deleted, the new text typed.
async function replace(name, text) {
  await click(name);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
}

async function value(name) {
  return (await named(name)).evaluate(field => field.value);
}

async function add(side, fighter) {
  const [level, klass, ...name] = fighter.split(':').reverse();
  const who = side === 'a' ? 'атакующего' : 'защищающегося';
  await click('Состав', 'tab');
  await replace(`Имя ${who}`, name.reverse().join(':'));
  await replace(`Класс ${who}`, klass);
  await replace(`Уровень ${who}`, level);
  await click(`Добавить ${who}`);
}

async function choose(menu, item) {
  await click(menu, 'menuitem');
  const entries = await page.$$('.tk-menu-list:not([hidden]) [role="menuitem"]');
  for (const entry of entries) {
    if ((await entry.evaluate(e => e.firstChild.textContent)) === item) return entry.click();
  }
  assert.fail(`no item «${item}» in the menu «${menu}»`);
}

// The warnings open, as [caption, text].
function boxes() {
  return page.evaluate(() => [...document.querySelectorAll('dialog.tk-box[open]')]
    .map(box => [box.querySelector('h2').textContent, box.querySelector('.tk-box-text').textContent]));
}

// The battle as the page shows it, its log and its results, each on its tab.
async function shownBattle() {
  await click('Битва', 'tab');
  const log = await value('Журнал битвы');
  await click('Результаты', 'tab');
  return `${log}\n${await value('Результаты битвы')}`;
}

function picture(name) {
  return page.screenshot({ path: path.join(args.pictures, name) });
}

// --- The cases -----------------------------------------------------------

// The command line's arguments for a link's fragment: each a= and d= is
// an -a and a -d in order, seed= the key, and a sealed battle's pieces
// the options of the check; any other part (a check of the link) is the
// page's alone.
function linkArguments(fragment) {
  const options = { seed: '--seed', seal: '--seal', secret: '--secret', words: '--words',
                    n: '--number' };
  const argv = [];
  for (const part of fragment.replace(/^#/, '').split('&')) {
    const [key, raw] = part.split(/=(.*)/s);
    const text = decodeURIComponent(raw);
    if (key === 'a' || key === 'd') argv.push(`-${key}`, text);
    else if (options[key]) argv.push(options[key], text);
  }
  return argv;
}

test("a battle link opens its teams and plays the command line's battle", async () => {
  const link = readFileSync(path.join(here, 'link.txt'), 'utf-8').trim();
  const pinned = readFileSync(path.join(here, 'link_battle.txt'), 'utf-8');
  const argv = linkArguments(link);
  assert.equal(cli(...argv), pinned);
  await open(link);
  assert.deepEqual(await boxes(), []);
  // Each side's roster lists the link's fighters, by name, in order.
  await click('Состав', 'tab');
  for (const [side, roster] of [['-a', 'Состав атакующих'], ['-d', 'Состав защищающихся']]) {
    const names = argv.flatMap((word, i) => (word === side ? [argv[i + 1].replace(/:[^:]*:[^:]*$/, '')]
                                                           : []));
    const lines = (await value(roster)).split('\n').filter(Boolean);
    assert.deepEqual(lines.map(line => line.split(' - ')[0]), names, roster);
  }
  assert.equal(await shownBattle(), pinned);
  await picture('firefox-link.png');
});

// A sealed battle's link: the battle of the seed its secret reveals, and
// in a box the verdict of the command line's check of the same link.
test("a sealed battle's link plays its battle and shows the command line's verdict", async () => {
  const link = readFileSync(path.join(here, 'sealed_link.txt'), 'utf-8').trim();
  const pinned = readFileSync(path.join(here, 'sealed_link_battle.txt'), 'utf-8');
  const [verdict, battle] = cli(...linkArguments(link)).split(/\n\n(.*)/s);
  assert.equal(battle, pinned);
  await open(link);
  assert.deepEqual(await boxes(), [['Генератор Битв Тарвелы.', verdict]]);
  await picture('firefox-sealed.png');
  await (await page.$('dialog.tk-box[open] .tk-box-ok')).click();
  assert.deepEqual(await boxes(), []);
  assert.equal(await shownBattle(), pinned);
});

test("a typed battle under a seed equals the command line's", async () => {
  const attackers = ['Альфа:маг:2', 'Гамма & Co:вампир:ВК'];
  const defenders = ['Бета:боец:3', '<b>Дельта</b>:маг:7', 'Эпсилон:вампир:1'];
  await open('#seed=42');
  for (const fighter of attackers) await add('a', fighter);
  for (const fighter of defenders) await add('d', fighter);
  assert.deepEqual(await boxes(), []);
  await click('Битва', 'tab');
  await click('Начать битву');
  const argv = ['--seed', '42', ...attackers.flatMap(fighter => ['-a', fighter]),
                ...defenders.flatMap(fighter => ['-d', fighter])];
  const battle = JSON.parse(cli('--json', ...argv));
  const lines = list => list.map(line => `${line}\n`).join('');
  assert.equal(await shownBattle(), `${lines(battle.log)}\n${lines(battle.results)}`);
  assert.equal(await shownBattle(), cli(...argv));
  await picture('firefox-battle.png');
});

test("the odds window's run equals the command line's", { timeout: 180000 }, async t => {
  const teams = ['-a', 'Альфа:маг:2', '-a', 'Бета:боец:3', '-d', 'Гамма:вампир:2', '-d', 'Дельта:маг:4'];
  // The teams from a link, as the user who was sent one has them.
  await open(`#${teams.map((word, i) => (i % 2 ? `=${word}` : `&${word[1]}`)).join('').slice(1)}`);
  await choose('Битва', 'Шансы на победу…');
  await replace('Число битв', '2000');
  await replace('Зерно расчёта', '7');
  await click('Начать расчёт');
  // In as many workers as the browser reports cores.
  t.diagnostic(`workers: ${await page.evaluate(() => navigator.hardwareConcurrency)}`);
  await page.waitForFunction(() => {
    const start = document.querySelector('dialog[open] [aria-label="Начать расчёт"]');
    const report = document.querySelector('dialog[open] [aria-label="Отчёт о шансах"]');
    return start && !start.disabled && report && report.value !== '';
  }, { timeout: 120000, polling: 100 });
  assert.deepEqual(await boxes(), []);
  const [estimate, beside] = (await value('Отчёт о шансах')).split('\nТочно, без розыгрыша');
  // The window names the command line by its name alone.
  const odds = (...more) => cli(...teams, ...more).replaceAll(CLI, 'tarvela-battles-cli');
  assert.equal(estimate, odds('--odds', '2000', '--seed', '7'));
  const figures = JSON.parse(odds('--odds', '2000', '--seed', '7', '--json'));
  for (const part of [`Битв: ${figures.battles} `, `Атакующие: ${figures.attackers_won} `,
                      `Защищающиеся: ${figures.defenders_won} `, `с зерном ${figures.underdog_seed}.`]) {
    assert.ok(estimate.includes(part), `«${part}» not in «${estimate}»`);
  }
  // The exact chances, solved in a worker of their own.
  const exact = JSON.parse(odds('--exact', '--json'));
  const chance = `Победят Атакующие: ${(exact.attackers_win * 100).toFixed(2).replace('.', ',')} %`;
  assert.ok(beside.includes(chance), `«${chance}» not in «${beside}»`);
  await picture('firefox-odds.png');
});
