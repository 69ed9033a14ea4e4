// A gang: how many of each role, a seed, pinned fields and notes; a preview of the characters,
// then all of them saved to the roster at once. The save sends the plan and the seed of the
// preview, so the characters stored are the ones shown, byte for byte.
import { postJson } from './api.js';
import { $, el, say } from './dom.js';

export class GangView {
  constructor(session) {
    this.previewed = null; // the plan and seed of the preview shown
    const roles = session.roles.map((role, i) => {
      const id = `gang-role-${i}`;
      return el('div', { class: 'field' }, el('label', { for: id, text: role }),
        el('input', { id, 'data-role': role, type: 'number', min: 0, max: 50, value: 0, class: 'short' }));
    });
    $('gang-roles').replaceChildren(...roles);
    $('gang-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.roll();
    });
    $('gang-save').addEventListener('click', () => this.save());
  }

  plan() {
    const roles = [...$('gang-roles').querySelectorAll('input')]
      .map((i) => ({ role: i.dataset.role, count: Number(i.value) || 0 }))
      .filter((r) => r.count > 0);
    const pins = {};
    for (const line of $('gang-pins').value.split('\n')) {
      const at = line.indexOf('=');
      if (at > 0) pins[line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
    const plan = { roles, pins, notes: $('gang-notes').value };
    const seed = $('gang-seed').value.trim();
    if (/^\d+$/.test(seed)) plan.seed = Number(seed);
    return plan;
  }

  async roll() {
    const plan = this.plan();
    const r = await postJson('/api/gang/preview', plan);
    $('gang-save').hidden = true;
    this.previewed = null;
    if (r.outcome !== 'done') {
      say(r.message, 'error');
      $('gang-preview').replaceChildren(el('p', { text: r.message }));
      return;
    }
    this.previewed = { ...plan, seed: r.seed };
    const items = r.characters.map((c) =>
      el('li', {}, el('strong', { text: c.values.name || '(no name)' }),
        ` · ${c.values.role} · ${c.values.sex} ${c.values.age}`));
    $('gang-preview').replaceChildren(el('h3', { text: 'Preview' }), el('p', { text: r.message }),
      el('ol', {}, ...items));
    $('gang-save').hidden = false;
  }

  async save() {
    if (!this.previewed) return;
    const r = await postJson('/api/gang/save', this.previewed);
    say(r.message, r.outcome === 'done' ? 'info' : 'error');
    // Saved, even when the disk did not confirm it: the same gang is not offered again.
    if (r.outcome === 'done' || r.outcome === 'unconfirmed') {
      this.previewed = null;
      $('gang-save').hidden = true;
      $('gang-preview').replaceChildren(el('p', { text: r.message }));
    }
  }
}
