// The texts the toolkit itself shows (a search bar's Cancel, a row's
// Delete, what the client says while it waits): the program's string
// tables send them with the whole screen, in the program's language. Until
// the first screen arrives, and for a key the program did not send, the
// English text stands.

const ENGLISH = {
  cancel: 'Cancel',
  back: 'Back',
  delete: 'Delete',
  list: 'List',
  loading: 'Loading',
  busy: 'Working…',
  connecting: 'Connecting…',
  disconnected: 'The program is not answering. Reconnecting…',
  noSecret: 'This address has no secret. Open the address Velmark printed when it started (it ends in #token=…).',
  restarted: 'This address is no longer valid: Velmark was restarted. Open the new address it printed.',
  screen: 'Velmark screen',
};

let texts = ENGLISH;

// The display's `texts` member: key -> text.
export function useTexts(sent) {
  texts = { ...ENGLISH, ...(sent ?? {}) };
}

export function text(key) {
  return texts[key] ?? key;
}
