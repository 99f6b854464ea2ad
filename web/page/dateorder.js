// How the page reads a date: day, month, year, as German clerks write it,
// whatever the browser's language. The eTIN is a German number, and many a
// German clerk's browser speaks English: a page that followed the browser
// read 03.04.85 as 4 March. Another order is the clerk's own choice for
// this visit (page/orderchoice.js), remembered nowhere.

// Order numbers as web/api.h counts them.
export const DAY_MONTH_YEAR = 0;
export const MONTH_DAY_YEAR = 1;
export const YEAR_MONTH_DAY = 2;

export const GERMAN = { separator: '.', order: DAY_MONTH_YEAR };

// The orders a clerk can choose, German first, each with the separator it
// is usually written with.
export const DATE_ORDERS = [
  GERMAN,
  { separator: '/', order: MONTH_DAY_YEAR },
  { separator: '-', order: YEAR_MONTH_DAY },
];

const PART_NAMES = [['Tag', 'Monat', 'Jahr'], ['Monat', 'Tag', 'Jahr'], ['Jahr', 'Monat', 'Tag']];

function twoDigits(n) {
  return String(n).padStart(2, '0');
}

// A date written in that order: year of two digits for the field, of four
// for the printed sheet's footer.
export function formatDate(settings, day, month, year) {
  const parts = { d: twoDigits(day), m: twoDigits(month), y: String(year) };
  const order = [['d', 'm', 'y'], ['m', 'd', 'y'], ['y', 'm', 'd']][settings.order];
  return order.map((key) => parts[key]).join(settings.separator);
}

// The hint under the field's label: which order the field reads.
export function dateHint(settings) {
  const names = PART_NAMES[settings.order];
  return `${names[0]}, ${names[1]} und ${names[2]} mit je zwei Ziffern, zum Beispiel ${formatDate(settings, 15, 3, 85)}`;
}

// An order as the choice offers it: "Tag, Monat, Jahr (15.03.85)".
export function orderName(settings) {
  return `${PART_NAMES[settings.order].join(', ')} (${formatDate(settings, 15, 3, 85)})`;
}
