// A stored character as a sheet, viewed or edited in place. Each value is checked by the server
// as it is left (the sheet's own check), a save carries the identity the page read, and a
// character changed or replaced since is never overwritten without the user choosing it.
import { get, postJson } from './api.js';
import { $, el, say } from './dom.js';
import { fieldLabel, groupsOf } from './fields.js';

export class SheetView {
  constructor(session) {
    this.fields = session.fields;
    this.byKey = new Map(session.fields.map((f) => [f.key, f]));
    this.groups = groupsOf(session.fields);
    this.record = 0;
    this.sheet = null; // as read: identity, values, character
    this.edits = null; // the values being edited, or null when viewing
    $('sheet-back').addEventListener('click', () => { location.hash = '#roster'; });
    $('sheet-edit').addEventListener('click', () => this.edit());
    $('sheet-save').addEventListener('click', () => this.save(this.sheet.identity, 'keep'));
    $('sheet-cancel').addEventListener('click', () => this.view());
    $('sheet-delete').addEventListener('click', () => this.askDelete());
    $('conflict-reload').addEventListener('click', () => this.takeStored());
    $('conflict-overwrite').addEventListener('click', () => this.save(this.conflictWith.identity, 'keep'));
    $('replaced-new').addEventListener('click', () => this.save(null, 'new'));
    $('delete-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.remove();
    });
    $('delete-cancel').addEventListener('click', () => $('delete-dialog').close());
    $('reroll').addEventListener('submit', (e) => {
      e.preventDefault();
      this.reroll();
    });
    document.addEventListener('keydown', (e) => {
      if ($('view-sheet').hidden) return;
      if (this.edits && (e.ctrlKey || e.metaKey) && e.key === 's') {
        e.preventDefault();
        this.save(this.sheet.identity, 'keep');
      } else if (this.edits && e.key === 'Escape' && !$('delete-dialog').open) {
        this.view();
      }
    });
  }

  dirty() {
    if (!this.edits) return false;
    return Object.entries(this.edits).some(([k, v]) => (this.sheet.values[k] ?? '') !== v);
  }

  async open(record) {
    if (record === this.record && this.sheet && this.edits) return; // keep what is typed
    this.record = record;
    say('');
    // Nothing of the sheet shown before can be edited while this one loads.
    this.sheet = null;
    this.edits = null;
    this.rerolled = null;
    $('sheet-edit').disabled = true;
    const sheet = await get(`/api/characters/${record}`);
    if (record !== this.record) return; // another sheet was opened meanwhile
    $('sheet-edit').disabled = false;
    this.hidePanels();
    if (sheet.outcome !== 'done') {
      this.sheet = null;
      $('sheet-title').textContent = `Record ${record}`;
      $('sheet-body').replaceChildren(el('p', { text: sheet.message }));
      say(sheet.message, 'error');
      return;
    }
    this.sheet = sheet;
    this.edits = null;
    this.render();
  }

  // Another program changed the data file: a sheet being viewed is read again; one with
  // changes typed keeps them and says so. The sheet follows its character, never its record
  // number: when a deletion moved another character into the record, that one is not shown
  // (nor mixed with what is typed) in its place.
  async fileChanged() {
    if (!this.sheet) return;
    const shown = this.sheet;
    const now = await get(`/api/characters/${this.record}`);
    if (this.sheet !== shown) return;  // opened or saved meanwhile
    if (now.outcome === 'done' && now.identity.name !== shown.identity.name) {
      this.notice('Another program moved or deleted this character; saving offers to keep it ' +
        'as a new character.');
      return;
    }
    if (now.outcome !== 'done' || now.identity.fingerprint !== this.sheet.identity.fingerprint) {
      if (this.dirty()) {
        this.notice('The stored character changed meanwhile; saving will show both versions.');
        return;
      }
      if (now.outcome !== 'done') {
        this.notice(now.message);
        return;
      }
      const editing = !!this.edits;
      this.sheet = now;
      this.edits = editing ? { ...now.values } : null;
      this.render();
      say('The sheet was changed by another program and is shown as stored now');
    }
  }

  notice(text) {
    const n = $('sheet-notice');
    n.textContent = text;
    n.hidden = !text;
  }

  hidePanels() {
    $('conflict').hidden = true;
    $('replaced').hidden = true;
    this.notice('');
  }

  edit() {
    if (!this.sheet) return;
    this.edits = { ...this.sheet.values };
    this.render();
    const first = $('sheet-body').querySelector('input');
    if (first) first.focus();
  }

  view() {
    this.edits = null;
    this.rerolled = null;
    this.hidePanels();
    this.render();
    $('sheet-edit').focus();
  }

  render() {
    const s = this.sheet;
    const editing = !!this.edits;
    $('sheet-title').textContent = `${s.identity.name || '(no name)'} · record ${s.identity.record}`;
    $('sheet-edit').hidden = editing;
    $('sheet-save').hidden = !editing;
    $('sheet-cancel').hidden = !editing;
    const values = editing ? this.edits : s.values;
    const parts = this.groups.map((g) => this.group(g, values, editing));
    const derived = s.character && s.character.derived;
    if (derived) {
      parts.splice(2, 0, el('section', { class: 'group', 'aria-labelledby': 'g-derived' },
        el('h3', { id: 'g-derived', text: 'Derived values' }),
        el('dl', {}, ...Object.entries(derived).flatMap(([k, v]) => [
          el('dt', { text: fieldLabel(`derived.${k}`) }), el('dd', { text: String(v ?? '') }),
        ]))));
    }
    $('sheet-body').replaceChildren(...parts);
  }

  // The items of a group being read: a skill's name beside its value, and the cyberware and
  // notes the character has (none are listed as such).
  readItems(g, values) {
    const text = (f) => (f.width > 0 ? values[f.key] ?? '' : f.fixed);
    const item = (label, value) => el('div', { class: 'item' }, el('span', { class: 'label', text: label }),
      el('span', { class: 'value', text: value || '—' }));
    if (g.id === 'skills') {
      const items = [];
      for (let i = 0; i + 1 < g.fields.length; i += 2)
        items.push(item(text(g.fields[i]) || `Skill ${i / 2 + 1}`, text(g.fields[i + 1])));
      return items;
    }
    if (g.id === 'cyber' || g.id === 'notes') {
      const held = g.fields.filter((f) => text(f).trim() !== '');
      if (!held.length) return [el('p', { class: 'none', text: g.id === 'cyber' ? 'No cyberware' : 'No notes' })];
      return held.map((f) => (g.id === 'notes' ? el('p', { class: 'note', text: text(f) }) : item(fieldLabel(f.key), text(f))));
    }
    return g.fields.map((f) => item(fieldLabel(f.key), text(f)));
  }

  group(g, values, editing) {
    if (!editing) {
      return el('section', { class: `group ${g.id}`, 'aria-labelledby': `g-${g.id}` },
        el('h3', { id: `g-${g.id}`, text: g.title }), el('div', { class: 'items' }, ...this.readItems(g, values)));
    }
    const items = g.fields.map((f) => {
      const label = fieldLabel(f.key);
      const value = f.width > 0 ? values[f.key] ?? '' : f.fixed;
      if (f.width === 0) {
        return el('div', { class: 'item' }, el('span', { class: 'label', text: label }),
          el('span', { class: 'value', text: value || '—' }));
      }
      const id = `f-${f.key.replaceAll('.', '-')}`;
      const input = el('input', {
        id, name: f.key, value, maxlength: f.width,
        inputmode: f.number ? 'numeric' : false,
        autocomplete: 'off',
        'aria-describedby': `${id}-msg${f.choices ? ` ${id}-hint` : ''}`,
        class: f.width > 20 ? 'wide' : f.width > 4 ? 'mid' : 'short',
      });
      input.addEventListener('input', () => { this.edits[f.key] = input.value; });
      input.addEventListener('change', () => this.check(f.key, input));
      return el('div', { class: 'item edit' },
        el('label', { for: id, text: label }), input,
        f.choices ? el('span', { id: `${id}-hint`, class: 'hint', text: f.choices }) : null,
        el('span', { id: `${id}-msg`, class: 'refusal', 'aria-live': 'polite' }));
    });
    return el('section', { class: `group ${g.id}`, 'aria-labelledby': `g-${g.id}` },
      el('h3', { id: `g-${g.id}`, text: g.title }), el('div', { class: 'items' }, ...items));
  }

  showRefusal(key, message) {
    const id = `f-${key.replaceAll('.', '-')}`;
    const input = $(id);
    const msg = $(`${id}-msg`);
    if (!input || !msg) return;
    msg.textContent = message ? `${fieldLabel(key)} ${message}` : '';
    if (message) input.setAttribute('aria-invalid', 'true');
    else input.removeAttribute('aria-invalid');
  }

  async check(key, input) {
    if ((this.sheet.values[key] ?? '') === input.value) {
      this.showRefusal(key, '');
      return;
    }
    const r = await postJson('/api/characters/check', { key, value: input.value });
    this.showRefusal(key, r.outcome === 'refused' ? r.message : '');
  }

  async save(identity, mode) {
    const values = this.edits || this.sheet.values;
    // A reroll's preview left as it is saved as that reroll (the same seed, checked against
    // the identity); edited further, it is saved as an edit.
    const rerolled = this.rerolled && mode === 'keep' && identity === this.sheet.identity &&
      Object.entries(this.rerolled.values).every(([k, v]) => (values[k] ?? '') === v);
    const r = rerolled
      ? await postJson('/api/characters/reroll/save', {
        identity, section: this.rerolled.section, seed: this.rerolled.seed,
      })
      : await postJson('/api/characters/save', { identity, values, mode });
    this.hidePanels();
    if (r.outcome === 'done' || r.outcome === 'unconfirmed') {
      this.rerolled = null;
      this.edits = null;
      const record = r.saved.identity.record;
      if (location.hash !== `#sheet/${record}`) history.replaceState(null, '', `#sheet/${record}`);
      if (r.saved.outcome === 'done') {
        this.sheet = r.saved;
        this.record = record;
        this.render();
      } else {
        // Saved, but not read back: the sheet is read anew.
        this.sheet = null;
        await this.open(record);
      }
      // Written, though the disk may not have it: said as a fault, with no offer to save again.
      say(r.message, r.outcome === 'done' && r.saved.outcome === 'done' ? 'info' : 'error');
      $('sheet-edit').focus();
    } else if (r.outcome === 'refused') {
      for (const f of r.refusals || []) this.showRefusal(f.key, f.message);
      say(r.message, 'error');
      const bad = $('sheet-body').querySelector('[aria-invalid="true"]');
      if (bad) bad.focus();
    } else if (r.outcome === 'changed') {
      this.showConflict(r.current, r.message);
    } else if (r.outcome === 'replaced') {
      $('replaced-message').textContent = r.message;
      $('replaced').hidden = false;
      $('replaced-new').focus();
    } else {
      say(r.message || 'Nothing saved', 'error');
    }
  }

  showConflict(current, message) {
    this.conflictWith = current;
    const mine = this.edits || this.sheet.values;
    const rows = [];
    for (const f of this.fields) {
      if (f.width === 0) continue;
      const a = mine[f.key] ?? '';
      const b = current.values[f.key] ?? '';
      if (a !== b)
        rows.push(el('tr', {}, el('th', { scope: 'row', text: fieldLabel(f.key) }),
          el('td', { text: a || '—' }), el('td', { text: b || '—' })));
    }
    $('conflict-message').textContent = message;
    $('conflict-table').tBodies[0].replaceChildren(...rows);
    $('conflict').hidden = false;
    $('conflict-reload').focus();
  }

  takeStored() {
    this.sheet = this.conflictWith;
    this.view();
    say('The stored version is shown; your changes were dropped');
  }

  askDelete() {
    if (!this.sheet) return;
    $('delete-text').textContent =
      `Record ${this.sheet.identity.record}, "${this.sheet.identity.name}", is removed and the records after it move up.`;
    $('delete-name').value = '';
    $('delete-dialog').showModal();
    $('delete-name').focus();
  }

  async remove() {
    const r = await postJson('/api/characters/delete', {
      identity: this.sheet.identity, expectName: $('delete-name').value,
    });
    if (r.outcome === 'done' || r.outcome === 'unconfirmed') {
      $('delete-dialog').close();
      this.sheet = null;
      this.edits = null;
      this.record = 0;
      say(r.message, r.outcome === 'done' ? 'info' : 'error');
      location.hash = '#roster';
    } else {
      $('delete-text').textContent = r.message;
      $('delete-name').focus();
    }
  }

  async reroll() {
    const r = await postJson('/api/characters/reroll', {
      identity: this.sheet.identity, section: $('reroll-section').value,
    });
    if (r.outcome !== 'done') {
      say(r.message, 'error');
      return;
    }
    this.edits = { ...r.values };
    this.rerolled = { section: $('reroll-section').value, seed: r.seed, values: { ...r.values } };
    this.render();
    this.notice(`${r.message}. Save to keep it, or discard it.`);
  }
}
