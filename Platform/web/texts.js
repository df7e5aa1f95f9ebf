// The texts the toolkit itself shows (a search bar's Cancel, a row's
// Delete, what the client says while it waits, the names it gives views
// for assistive technology): the program's string tables send them with
// the whole screen, in the program's language. Until the first screen
// arrives, and for a key the program did not send, the English text stands.

const ENGLISH = {
  cancel: 'Cancel',
  back: 'Back',
  delete: 'Delete',
  list: 'List',
  loading: 'Loading',
  busy: 'Working…',
  connecting: 'Connecting…',
  disconnected: 'The program is not answering. Reconnecting…',
  stopped: 'Velmark has stopped or was restarted. Open the address it printed when it started (it ends in #token=…).',
  noSecret: 'This address has no secret. Open the address Velmark printed when it started (it ends in #token=…).',
  restarted: 'This address is no longer valid: Velmark was restarted. Open the new address it printed.',
  screen: 'Velmark screen',
  webPage: 'Web page',
  search: 'Search',
  bookmarks: 'Bookmarks',
  dialog: 'Dialog',
  checked: 'Checked',
  more: 'More',
  details: 'Details',
  switch: 'Switch',
};

// The screen's texts kept for the tab, as its secret is: a reload that
// cannot connect still speaks the language of the screen it showed.
const STORAGE_KEY = 'velmark-texts';

let texts = ENGLISH;

// The display's `texts` member (key -> text) and `language`.
export function useTexts(sent, language) {
  texts = { ...ENGLISH, ...(sent ?? {}) };
  try {
    sessionStorage.setItem(STORAGE_KEY, JSON.stringify({ language, texts: sent ?? {} }));
  } catch {
    // a reload then speaks English until it connects
  }
}

// Takes up the texts of the screen this tab showed last, and its language.
export function restoreTexts() {
  let kept = null;
  try {
    kept = JSON.parse(sessionStorage.getItem(STORAGE_KEY) ?? 'null');
  } catch {
    return;
  }
  if (!kept || typeof kept.texts !== 'object') return;
  texts = { ...ENGLISH, ...kept.texts };
  if (typeof kept.language === 'string') document.documentElement.lang = kept.language;
}

export function text(key) {
  return texts[key] ?? key;
}
