-- Orders of the last year.
SELECT c.name, count(*) AS orders
FROM customers c
JOIN orders o ON o.customer_id = c.id
WHERE o.placed > '2025-01-01' AND c.note <> 'it''s'
/* the biggest
   first */
GROUP BY c.name ORDER BY orders DESC LIMIT 10;
