// The roster: search, role filter, sort and pages of stored characters; the check boxes choose
// characters for the downloads.
import { get } from './api.js';
import { $, el, say } from './dom.js';

const pageSize = 100;

export class Roster {
  constructor(session, chosen) {
    this.chosen = chosen;
    this.offset = 0;
    this.asked = 0;
    const roles = $('role-filter');
    for (const role of session.roles) roles.append(el('option', { value: role, text: role }));
    let typing = 0;
    $('search').addEventListener('input', () => {
      clearTimeout(typing);
      typing = setTimeout(() => this.first(), 150);
    });
    for (const id of ['role-filter', 'sort', 'descending'])
      $(id).addEventListener('change', () => this.first());
    $('roster-filter').addEventListener('submit', (e) => {
      e.preventDefault();
      this.first();
    });
    // "/" goes to the search field, unless it is typed into a field.
    document.addEventListener('keydown', (e) => {
      if (e.key !== '/' || $('view-roster').hidden || e.ctrlKey || e.metaKey || e.altKey) return;
      if (e.target.closest('input, select, textarea')) return;
      e.preventDefault();
      $('search').focus();
    });
    $('page-prev').addEventListener('click', () => this.go(this.offset - pageSize));
    $('page-next').addEventListener('click', () => this.go(this.offset + pageSize));
  }

  first() {
    this.go(0);
  }

  go(offset) {
    this.offset = Math.max(0, offset);
    this.refresh();
  }

  async refresh() {
    const query = new URLSearchParams({
      q: $('search').value,
      role: $('role-filter').value,
      sort: $('sort').value,
      desc: $('descending').checked ? '1' : '0',
      offset: String(this.offset),
      limit: String(pageSize),
    });
    const asked = ++this.asked;
    const page = await get(`/api/roster?${query}`);
    if (asked !== this.asked) return; // a newer query is on its way
    if (page.outcome !== 'done') {
      say(page.message || 'The roster could not be read', 'error');
      return;
    }
    if (page.offset >= page.total && page.total > 0 && this.offset > 0) {
      this.go(Math.floor((page.total - 1) / pageSize) * pageSize);
      return;
    }
    this.render(page);
  }

  render(page) {
    const rows = page.rows.map((row) => {
      const id = row.identity;
      const box = el('input', {
        type: 'checkbox',
        'aria-label': `Choose ${id.name || 'record ' + id.record} for download`,
      });
      box.checked = this.chosen.has(id.record) && this.chosen.get(id.record).fingerprint === id.fingerprint;
      box.addEventListener('change', () => {
        if (box.checked) this.chosen.set(id.record, id);
        else this.chosen.delete(id.record);
      });
      return el(
        'tr',
        {},
        el('td', {}, box),
        el('td', { class: 'num', text: String(id.record) }),
        el('td', { text: row.role }),
        el('td', {}, el('a', { href: `#sheet/${id.record}`, text: id.name || '(no name)' })),
        el('td', { class: 'notes', text: row.notes }),
      );
    });
    $('roster-rows').replaceChildren(...rows);
    const last = Math.min(page.offset + page.rows.length, page.total);
    $('roster-count').textContent =
      page.total === page.records
        ? `${page.records} characters stored`
        : `${page.total} of ${page.records} characters match`;
    $('page-info').textContent = page.total ? `${page.offset + 1}–${last} of ${page.total}` : 'none';
    $('page-prev').disabled = page.offset === 0;
    $('page-next').disabled = last >= page.total;
  }
}
