// The page: its views (roster, sheet, gang, downloads and import), chosen by the address's
// fragment, and the poll that brings changes other programs make to the data file.
import { get } from './api.js';
import { $ } from './dom.js';
import { Roster } from './roster.js';
import { SheetView } from './sheet.js';
import { GangView } from './gang.js';
import { TransferView } from './transfer.js';

const views = ['roster', 'sheet', 'gang', 'transfer'];

async function start() {
  const session = await get('/api/session');
  if (session.outcome === 'failed' || !session.fields) {
    $('status').textContent = session.message || 'The server did not answer';
    return;
  }
  $('file-name').textContent = `${session.file} · edition ${session.edition}`;
  document.title = `${session.file} · Korva roster`;
  const chosen = new Map();
  const roster = new Roster(session, chosen);
  const sheet = new SheetView(session);
  const gang = new GangView(session);
  const transfer = new TransferView(chosen);

  function show() {
    const hash = location.hash.slice(1);
    const [view, record] = hash.split('/');
    const name = views.includes(view) ? view : 'roster';
    for (const v of views) $(`view-${v}`).hidden = v !== name;
    for (const v of ['roster', 'gang', 'transfer']) {
      const link = $(`nav-${v}`);
      if (v === name) link.setAttribute('aria-current', 'page');
      else link.removeAttribute('aria-current');
    }
    if (name === 'sheet') sheet.open(Number(record));
    if (name === 'roster') roster.refresh();
    if (name === 'transfer') transfer.refresh();
  }
  window.addEventListener('hashchange', () => {
    show();
    $('main').focus();
  });
  show();

  // A cheap poll of the data file's fingerprint: a change made by another program shows within
  // a second, and what the user is typing stays as it is.
  let fingerprint = session.fingerprint;
  setInterval(async () => {
    if (document.hidden) return;
    const now = await get('/api/fingerprint');
    if (!now.fingerprint || now.fingerprint === fingerprint) return;
    fingerprint = now.fingerprint;
    if (!$('view-roster').hidden) roster.refresh();
    if (!$('view-sheet').hidden) sheet.fileChanged();
  }, 400);
}

start();
