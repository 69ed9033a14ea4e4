// The korvaweb page in headless Chromium (Debian's, found on PATH; never a downloaded one),
// driven through playwright-core over a data file that korvanpc prepared and changes meanwhile.
//   KORVAWEB, KORVANPC, KORNPC02: the built programs (the help file and printer form beside
//   korvanpc); KORVAWEB_SHOTS: where the screenshots go.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, writeFileSync, mkdirSync, existsSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter, dirname } from 'node:path';
import { createRequire } from 'node:module';
import { chromium } from 'playwright-core';

const require = createRequire(import.meta.url);
const korvaweb = process.env.KORVAWEB;
const korvanpc = process.env.KORVANPC;
const shots = process.env.KORVAWEB_SHOTS || join(tmpdir(), 'korvaweb-shots');

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, name);
    if (existsSync(candidate)) return candidate;
  }
  throw new Error(`${name} is not on PATH`);
}

let folder, server, address, context, page;

function npc(...args) {
  return execFileSync(korvanpc, args, { cwd: folder, encoding: 'utf8' });
}

// Kornpc02 in a tmux server of this test's own, at 80 by 25, in the same folder.
const tmuxSocket = `korvaweb-e2e-${process.pid}`;
function tmux(...args) {
  return execFileSync('tmux', ['-L', tmuxSocket, ...args], { encoding: 'utf8' });
}
async function screenShows(text, ms = 5000) {
  const until = Date.now() + ms;
  for (;;) {
    const screen = tmux('capture-pane', '-p', '-t', 'program');
    if (screen.includes(text)) return screen;
    if (Date.now() > until) throw new Error(`"${text}" not on the screen:\n${screen}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

function listed(search) {
  return JSON.parse(npc('list', '--search', search, '--format', 'json'));
}

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'korvaweb-e2e-'));
  npc('generate', '--role', 'solo', '--count', '6', '--seed', '11', '--save', '--format', 'json');
  npc('generate', '--role', 'netrunner', '--count', '4', '--seed', '12', '--save', '--format', 'json');
  server = spawn(korvaweb, ['--listen', '127.0.0.1:0'], { cwd: folder, stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /^korvaweb: serving Kornpc02\.dat at (http:\/\/127\.0\.0\.1:\d+\/)\n/.exec(text);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`korvaweb ended with ${code}`)));
  });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  context = await chromium.launchPersistentContext(join(folder, 'profile'), {
    executablePath: onPath('chromium'), args, headless: true, acceptDownloads: true,
    viewport: { width: 1280, height: 900 },
  });
  page = context.pages()[0] || (await context.newPage());
  page.setDefaultTimeout(10000);
  mkdirSync(shots, { recursive: true });
});

after(async () => {
  await context?.close();
  try {
    tmux('kill-server');
  } catch {
    // no program was started
  }
  if (server) {
    const ended = new Promise((resolve) => server.on('exit', resolve));
    server.kill('SIGTERM');
    assert.equal(await ended, 0, 'korvaweb ends cleanly on SIGTERM');
  }
  rmSync(folder, { recursive: true, force: true });
});

async function openRoster() {
  await page.goto(address);
  await page.locator('#roster-rows tr').first().waitFor();
}

// The sheet of a record, open for editing.
async function editSheet(record) {
  await page.goto(`${address}#sheet/${record}`);
  await page.locator('#sheet-title', { hasText: `record ${record}` }).waitFor();
  await page.locator('#sheet-edit').click();
}

async function audit(what) {
  // axe-core's script is put into the page by the test driver, not by the page: the page's
  // own policy keeps refusing inline script.
  const source = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(source);
  const result = await page.evaluate(() => globalThis.axe.run(document, { resultTypes: ['violations'] }));
  const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  assert.deepEqual(found, [], `${what}: accessibility violations`);
}

async function shoot(name) {
  for (const width of [360, 1280]) {
    await page.setViewportSize({ width, height: 900 });
    await page.screenshot({ path: join(shots, `${name}-${width}.png`), fullPage: width === 360 });
  }
  await page.setViewportSize({ width: 1280, height: 900 });
}

test('the roster lists, searches and filters the stored characters', async () => {
  await openRoster();
  assert.equal(await page.locator('#roster-rows tr').count(), 10);
  assert.match(await page.locator('#roster-count').textContent(), /10 characters stored/);
  await page.selectOption('#role-filter', 'Netrunner');
  await page.waitForFunction(() => document.querySelectorAll('#roster-rows tr').length === 4);
  await page.selectOption('#role-filter', '');
  const name = (await page.locator('#roster-rows tr a').first().textContent()).trim();
  // Letter case ignored, as korvanpc list --search does.
  await page.fill('#search', name.toUpperCase());
  await page.waitForFunction(() => document.querySelectorAll('#roster-rows tr').length === 1);
  assert.equal((await page.locator('#roster-rows tr a').textContent()).trim(), name);
  await page.fill('#search', '');
  await page.waitForFunction(() => document.querySelectorAll('#roster-rows tr').length === 10);
  // "/" goes to the search field from anywhere on the roster.
  await page.locator('#roster-rows a').first().focus();
  await page.keyboard.press('/');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
  await audit('roster');
  await shoot('roster');
});

test('a field edited on the sheet is saved, checked and seen by korvanpc', async () => {
  await editSheet(2);
  await page.fill('#f-stats-INT', '11');
  await page.locator('#f-stats-INT').press('Tab');
  await page.locator('#f-stats-INT-msg', { hasText: 'takes 0 to 10' }).waitFor();
  assert.equal(await page.getAttribute('#f-stats-INT', 'aria-invalid'), 'true');
  await page.fill('#f-stats-INT', '7');
  await page.fill('#f-name', 'Willa Webb');
  await page.fill('#f-notes-1', 'met at the docks');
  await page.keyboard.press('Control+s');
  await page.locator('#status', { hasText: 'Saved as record 2' }).waitFor();
  const found = listed('docks');
  assert.equal(found.length, 1);
  assert.equal(found[0].record, 2);
  assert.equal(found[0].name, 'Willa Webb');
  assert.deepEqual(found[0].notes, ['met at the docks']);
  // A running Kornpc02 lists it under its new name.
  for (const file of ['KORVA02.HL', 'Korva02.FRM', 'Korva02.VAR'])
    copyFileSync(join(dirname(korvanpc), file), join(folder, file));
  tmux('new-session', '-d', '-s', 'program', '-x', '80', '-y', '25', '-c', folder, process.env.KORNPC02);
  await screenShows('Press F1 for Help');
  tmux('send-keys', '-t', 'program', 'o');
  await screenShows('Netrunner');
  // The list is sorted by role and name: a Solo named W is the last of ten.
  tmux('send-keys', '-t', 'program', ...Array(9).fill('Down'));
  await screenShows('Solo             Willa Webb');
  await audit('sheet');
  await shoot('sheet');
});

test('a save over a character korvanpc changed meanwhile shows both and overwrites knowingly', async () => {
  await editSheet(3);
  await page.fill('#f-weapon', 'Knife');
  npc('edit', '3', '--set', 'clothing=Rags');
  // The open sheet learns of the change and keeps what was typed.
  await page.locator('#sheet-notice:not([hidden])', { hasText: 'changed meanwhile' }).waitFor({ timeout: 2000 });
  assert.equal(await page.inputValue('#f-weapon'), 'Knife');
  await page.locator('#sheet-save').click();
  await page.locator('#conflict:not([hidden])').waitFor();
  await audit('conflict');
  await shoot('conflict');
  const rows = await page.locator('#conflict-table tbody tr').allTextContents();
  assert.ok(rows.some((r) => r.includes('Knife')), rows.join('|'));
  assert.ok(rows.some((r) => r.includes('Rags')), rows.join('|'));
  const stored = () => JSON.parse(npc('export', '3', '--format', 'json'))[0];
  assert.equal(stored().clothing, 'Rags', 'nothing written before the user chose');
  assert.notEqual(stored().weapon, 'Knife');
  await page.locator('#conflict-overwrite').click();
  await page.locator('#status', { hasText: 'Saved as record 3' }).waitFor();
  assert.equal(stored().weapon, 'Knife');
  assert.notEqual(stored().clothing, 'Rags');
});

test('an edit of a record a deletion moved is never written over another character', async () => {
  const before = JSON.parse(npc('list', '--format', 'json', '--sort', 'record'));
  await editSheet(4);
  await page.fill('#f-notes-2', 'kept apart');
  const first = before[0];
  npc('delete', '1', '--expect-name', first.name, '--yes');
  await page.locator('#sheet-save').click();
  await page.locator('#replaced:not([hidden])').waitFor();
  // Record 4 now holds the character that was record 5, untouched.
  const moved = JSON.parse(npc('export', '4', '--format', 'json'))[0];
  assert.equal(moved.name, before[4].name);
  assert.ok(!moved.notes.includes('kept apart'));
  await page.locator('#replaced-new').click();
  await page.locator('#status', { hasText: `Saved as record ${before.length}` }).waitFor();
  const added = listed('kept apart');
  assert.equal(added.length, 1);
  assert.equal(added[0].record, before.length);
  assert.equal(added[0].name, before[3].name);
});

test('a change korvanpc makes shows in the open roster within a second', async () => {
  await openRoster();
  npc('edit', '5', '--set', 'name=Viktor Live');
  const started = Date.now();
  await page.locator('#roster-rows a', { hasText: 'Viktor Live' }).waitFor({ timeout: 3000 });
  assert.ok(Date.now() - started < 1500, `shown after ${Date.now() - started} ms`);
});

test('cards of the chosen characters download as a PDF', async () => {
  await openRoster();
  for (const i of [0, 1, 2, 3, 4]) await page.locator('#roster-rows input[type=checkbox]').nth(i).check();
  await page.goto(`${address}#transfer`);
  await page.locator('#chosen-count', { hasText: '5 characters' }).waitFor();
  await page.selectOption('#download-format', 'pdf:card');
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download-form button[type=submit]').click()]);
  const file = join(folder, 'cards.pdf');
  await download.saveAs(file);
  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
  assert.match(info, /^Pages:\s+2$/m, 'four cards a page');
  await audit('downloads');
});

test('an uploaded JSON export is imported with its messages', async () => {
  const json = join(folder, 'two.json');
  writeFileSync(json, npc('export', '1-2', '--format', 'json'));
  await page.goto(`${address}#transfer`);
  await page.setInputFiles('#import-file', json);
  await page.locator('#import-form button[type=submit]').click();
  await page.locator('#import-messages li', { hasText: 'Imported 2 characters as records 11 to 12' }).waitFor();
  assert.equal(JSON.parse(npc('list', '--format', 'json')).length, 12);
});

test('a deletion is confirmed by typing the name', async () => {
  await page.goto(`${address}#sheet/12`);
  await page.locator('#sheet-title', { hasText: 'record 12' }).waitFor();
  const name = JSON.parse(npc('list', '12', '--format', 'json'))[0].name;
  await page.locator('#sheet-delete').click();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'delete-name');
  await audit('delete dialog');
  await page.fill('#delete-name', 'Somebody Else');
  await page.keyboard.press('Enter');
  await page.locator('#delete-text', { hasText: 'nothing deleted' }).waitFor();
  assert.equal(JSON.parse(npc('list', '--format', 'json')).length, 12);
  await page.fill('#delete-name', name);
  await page.keyboard.press('Enter');
  await page.locator('#status', { hasText: 'Deleted' }).waitFor();
  assert.equal(JSON.parse(npc('list', '--format', 'json')).length, 11);
});

test('a gang is rolled, previewed and saved as previewed', async () => {
  await page.goto(`${address}#gang`);
  await page.fill('#gang-roles input[data-role="Solo"]', '2');
  await page.fill('#gang-seed', '77');
  await page.fill('#gang-notes', 'rides with the Vipers');
  await page.locator('#gang-form button[type=submit]').click();
  await page.locator('#gang-preview li').nth(1).waitFor();
  const shown = await page.locator('#gang-preview li strong').allTextContents();
  // The same engine and the same seed as korvanpc's generate.
  const rolled = JSON.parse(npc('generate', '--role', 'solo=2', '--seed', '77', '--note',
    'rides with the Vipers', '--format', 'json'));
  assert.deepEqual(shown, rolled.map((c) => c.name));
  await audit('gang');
  assert.equal(JSON.parse(npc('list', '--format', 'json')).length, 11, 'a preview saves nothing');
  await page.locator('#gang-save').click();
  await page.locator('#status', { hasText: 'Saved as records 12 to 13' }).waitFor();
  const saved = JSON.parse(npc('export', '12-13', '--format', 'json'));
  assert.deepEqual(saved, rolled.map(({ seed, ...c }) => c));
  assert.equal(await page.locator('#gang-save').isHidden(), true);
});

test('a section rolled again is shown, then saved over the character', async () => {
  const before = JSON.parse(npc('export', '3', '--format', 'json'))[0];
  await page.goto(`${address}#sheet/3`);
  await page.locator('#sheet-title', { hasText: 'record 3' }).waitFor();
  await page.selectOption('#reroll-section', 'name');
  await page.locator('#reroll button[type=submit]').click();
  await page.locator('#sheet-notice', { hasText: 'rolled again' }).waitFor();
  const name = await page.inputValue('#f-name');
  assert.notEqual(name, before.name);
  assert.equal(JSON.parse(npc('export', '3', '--format', 'json'))[0].name, before.name,
    'a preview saves nothing');
  await page.locator('#sheet-save').click();
  await page.locator('#status', { hasText: 'Saved as record 3' }).waitFor();
  const after = JSON.parse(npc('export', '3', '--format', 'json'))[0];
  assert.deepEqual(after, { ...before, name });
});
