// The process page worked as a user works it: the list searched for a
// name, a row found by what it reads, and chosen. A label belongs to the
// row it lies over, in rows of the list's own height.

const WAIT_MS = 20000;

// In the page: the row numbers of the rows one of whose labels begins with
// each of `starts`, once each has exactly one (and, when `only`, the list
// holds no other row); else null.
function rowsReading([starts, only]) {
  const table = document.querySelector('[data-kind="table"]');
  if (!table?.velmarkRows) return null;
  const rows = new Map();
  for (const label of table.querySelectorAll('.table-content > [data-kind="label"]')) {
    const row = Math.floor(parseFloat(label.style.top) / table.velmarkRows.height);
    if (!rows.has(row)) rows.set(row, []);
    rows.get(row).push(label.textContent);
  }
  const found = starts.map((start) => [...rows].filter(([, texts]) => texts.some((text) => text.startsWith(start))));
  if (found.some((matching) => matching.length !== 1) || (only && rows.size !== starts.length)) return null;
  return found.map(([[row]]) => row);
}

async function waitForRows(page, starts, only, what) {
  const handle = await page.waitForFunction(rowsReading, [starts, only], { timeout: WAIT_MS }).catch((error) => {
    throw new Error(`${what}: ${error.message}`);
  });
  return handle.jsonValue();
}

// Refreshes the list, searches it for `name`, and waits until it shows
// exactly one row for each of `starts` (the beginning of a label in it,
// such as "ID:1234 ") and no other; answers their row numbers.
export async function searchShowing(page, name, starts) {
  await page.getByRole('button', { name: 'Refresh' }).click();
  const search = page.getByRole('searchbox');
  await search.fill(name);
  await search.press('Enter');
  return waitForRows(page, starts, true, `the search for ${name} never showed just ${starts.join(', ')}`);
}

// The number of the one row one of whose labels begins with `start`, once
// the list shows it.
export async function rowReading(page, start) {
  const [row] = await waitForRows(page, [start], false, `no one row reads ${start}`);
  return row;
}

// Taps the row one of whose labels begins with `start`, where the user
// sees it, and waits until the end button can be pressed.
export async function chooseRow(page, start) {
  const row = await rowReading(page, start);
  await page.locator(`[data-kind="cell"][data-row="${row}"]`).click();
  await page.getByRole('button', { name: 'End process', disabled: false }).waitFor({ timeout: WAIT_MS }).catch(() => {
    throw new Error(`choosing the row of ${start} never let its process be ended`);
  });
}
