// The browser's side of search text edits. Each change of the field goes
// to the program as an edit: the text the field held before (`base`), the
// new text, and this field's name and number for the edit. The program's
// search bar lists the last edit it applied from each field
// (`appliedEdits`, "source:number"). While edits of this field are not
// applied yet, what the program says about its text is older than what the
// user sees and typed, so the field is left alone; once all are applied,
// the program's text is the field's, whatever the program did to it since.
// No DOM here, so a unit test can drive it with plain values.

export class SearchEdits {
  constructor(source) {
    this.source = source;
    this.sent = 0;
    this.applied = 0;
    this.shown = '';
  }

  // The user changed the field to `text`: the edit to send, or null when
  // the text did not change.
  edit(text) {
    if (text === this.shown) return null;
    const edit = { base: this.shown, text, source: this.source, edit: ++this.sent };
    this.shown = text;
    return edit;
  }

  // The program's text and applied edits arrived: the text the field must
  // show now, or null to leave the field as the user has it.
  take(text, appliedEdits = []) {
    const prefix = `${this.source}:`;
    const entry = appliedEdits.find((applied) => applied.startsWith(prefix));
    if (entry) this.applied = Math.max(this.applied, Number(entry.slice(prefix.length)));
    if (this.applied < this.sent) return null;
    this.shown = text;
    return text;
  }

  get waiting() {
    return this.sent - this.applied;
  }
}

// A name for one field of one page: letters and digits from the browser's
// random source (a phone on plain http has no randomUUID).
export function newSource() {
  const bytes = crypto.getRandomValues(new Uint8Array(8));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}
