// The choice of the date order beside the date field: German order until
// the clerk picks another. The choice lives in the box alone: nothing is
// stored in the browser or put into the address, so a reload or the next
// visit starts in German order again.

import { DATE_ORDERS, orderName } from './dateorder.js';

export class OrderChoice {
  // onChange(settings): another order was chosen.
  constructor(box, onChange) {
    box.replaceChildren(...DATE_ORDERS.map((settings, i) =>
      Object.assign(document.createElement('option'), { value: String(i), textContent: orderName(settings) })));
    box.selectedIndex = 0;
    box.addEventListener('change', () => onChange(DATE_ORDERS[box.selectedIndex]));
  }
}
