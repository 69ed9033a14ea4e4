// Downloads of the characters chosen in the roster (PDF cards or sheets, JSON, CSV, Markdown)
// and the import of a JSON export with its messages.
import { post, postJson } from './api.js';
import { $, el, say } from './dom.js';

export class TransferView {
  constructor(chosen) {
    this.chosen = chosen;
    $('download-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.download();
    });
    $('choose-none').addEventListener('click', () => {
      chosen.clear();
      this.refresh();
    });
    $('import-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.upload();
    });
  }

  refresh() {
    const n = this.chosen.size;
    $('chosen-count').textContent = n
      ? `${n} ${n === 1 ? 'character' : 'characters'} chosen in the roster`
      : 'Choose characters in the roster with their check boxes first';
  }

  async download() {
    const [format, layout] = $('download-format').value.split(':');
    const selection = [...this.chosen.values()].sort((a, b) => a.record - b.record);
    const response = await post('/api/export', { selection, format, layout });
    if (!response) return say('The server cannot be reached', 'error');
    if (!response.ok) {
      const r = await response.json();
      return say(r.message, 'error');
    }
    const blob = await response.blob();
    const disposition = response.headers.get('Content-Disposition') || '';
    const name = (/filename="([^"]+)"/.exec(disposition) || [])[1] || 'characters';
    const link = el('a', { href: URL.createObjectURL(blob), download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    say(`Downloaded ${name}`);
  }

  async upload() {
    const file = $('import-file').files[0];
    if (!file) return say('Choose a JSON file first', 'error');
    const r = await postJson('/api/import', await file.text(), true);
    const lines = r.messages || [r.message];
    $('import-messages').replaceChildren(...lines.map((m) => el('li', { text: m })));
    say(lines[lines.length - 1], r.outcome === 'done' ? 'info' : 'error');
  }
}
